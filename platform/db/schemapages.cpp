#include "platform/db/schemapages.h"

#include "platform/db/dberror.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <sqlite3.h>

namespace tk::db {

namespace {

constexpr char kInteriorTable = 0x05;
constexpr char kLeafTable = 0x0d;
// Far deeper than a schema of any size can be.
constexpr int kDeepest = 16;

// The b-tree pages of a database file, read and written one at a time as the file format lays them out.
class PageFile
{
public:
    explicit PageFile(const QString& path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadWrite))
            throw DbError(QStringLiteral("Cannot open '%1': %2").arg(path, m_file.errorString()));
        const QByteArray header = m_file.read(100);
        if (header.size() < 100)
            throw DbError(QStringLiteral("'%1' is no database").arg(path));
        const quint16 size = qFromBigEndian<quint16>(header.constData() + 16);
        m_pageSize = size == 1 ? 65536 : size;
        if (m_pageSize < 512 || (m_pageSize & (m_pageSize - 1)) != 0)
            throw DbError(QStringLiteral("'%1' is no database").arg(path));
        m_pageCount = m_file.size() / m_pageSize;
    }

    qint64 pageCount() const { return m_pageCount; }

    QByteArray read(quint32 page)
    {
        m_file.seek(qint64(page - 1) * m_pageSize);
        QByteArray bytes = m_file.read(m_pageSize);
        if (bytes.size() != m_pageSize)
            throw DbError(QStringLiteral("Cannot read page %1 of '%2'").arg(page).arg(m_file.fileName()));
        return bytes;
    }

    void write(quint32 page, const QByteArray& bytes)
    {
        if (!m_file.seek(qint64(page - 1) * m_pageSize) || m_file.write(bytes) != bytes.size() || !m_file.flush())
            throw DbError(QStringLiteral("Cannot write page %1 of '%2'").arg(page).arg(m_file.fileName()));
    }

    // Whether a table b-tree page's header and cell pointers lie within the page, and an interior
    // page's children within the file.
    bool sound(const QByteArray& page, int at) const
    {
        const char type = page[at];
        if (type != kInteriorTable && type != kLeafTable)
            return false;
        const int headerSize = type == kInteriorTable ? 12 : 8;
        const int cells = qFromBigEndian<quint16>(page.constData() + at + 3);
        const int contentStart = qFromBigEndian<quint16>(page.constData() + at + 5);
        const int content = contentStart == 0 ? 65536 : contentStart;
        const int pointersEnd = at + headerSize + 2 * cells;
        if (pointersEnd > content || content > m_pageSize)
            return false;
        for (int i = 0; i < cells; ++i) {
            const int cell = qFromBigEndian<quint16>(page.constData() + at + headerSize + 2 * i);
            if (cell < content || cell + 4 > m_pageSize)
                return false;
            if (type == kInteriorTable && !childWithin(qFromBigEndian<quint32>(page.constData() + cell)))
                return false;
        }
        return type == kLeafTable || childWithin(qFromBigEndian<quint32>(page.constData() + at + 8));
    }

private:
    bool childWithin(quint32 child) const { return child >= 2 && child <= m_pageCount; }

    QFile m_file;
    int m_pageSize = 0;
    qint64 m_pageCount = 0;
};

class SchemaMender
{
public:
    explicit SchemaMender(const QString& file)
        : m_pages(file)
    {
    }

    int run()
    {
        const QByteArray root = m_pages.read(1);
        if (!m_pages.sound(root, 100))
            throw DbError(QStringLiteral("The root page of the database schema is damaged"), SQLITE_CORRUPT);
        visit(1, 0);
        return m_unlinked;
    }

private:
    // Walks an interior page's children and drops from it those that are damaged: a cell's child goes
    // with its cell; the rightmost child is replaced by the child of the last cell, whose cell goes.
    // The keys left still part the children in order, and the bytes of a dropped cell count as
    // fragments of the page. A page keeps one cell at least: one without is refused by the engine.
    void visit(quint32 number, int depth)
    {
        if (depth > kDeepest)
            return;
        QByteArray page = m_pages.read(number);
        const int at = number == 1 ? 100 : 0;
        if (page[at] != kInteriorTable)
            return;
        InteriorPage interior{page, at};
        const int before = interior.cells();
        while (!soundChild(interior.rightmost()) && interior.cells() > 1) {
            interior.setRightmost(interior.child(interior.cells() - 1));
            interior.removeCell(interior.cells() - 1);
        }
        if (soundChild(interior.rightmost()))
            visit(interior.rightmost(), depth + 1);
        for (int i = interior.cells() - 1; i >= 0; --i) {
            if (soundChild(interior.child(i)))
                visit(interior.child(i), depth + 1);
            else if (interior.cells() > 1)
                interior.removeCell(i);
        }
        if (interior.cells() != before) {
            m_unlinked += before - interior.cells();
            m_pages.write(number, page);
        }
    }

    bool soundChild(quint32 child) { return m_pages.sound(m_pages.read(child), 0); }

    // An interior table page as the file format lays it out, changed in place.
    struct InteriorPage
    {
        QByteArray& page;
        int at;

        int cells() const { return qFromBigEndian<quint16>(page.constData() + at + 3); }
        int cellAt(int i) const { return qFromBigEndian<quint16>(page.constData() + at + 12 + 2 * i); }
        quint32 child(int i) const { return qFromBigEndian<quint32>(page.constData() + cellAt(i)); }
        quint32 rightmost() const { return qFromBigEndian<quint32>(page.constData() + at + 8); }
        void setRightmost(quint32 child) { qToBigEndian<quint32>(child, page.data() + at + 8); }

        void removeCell(int i)
        {
            // A cell is the child's number and a key of up to 9 bytes.
            int keyBytes = 1;
            while (keyBytes < 9 && (quint8(page[cellAt(i) + 4 + keyBytes - 1]) & 0x80))
                ++keyBytes;
            const int size = 4 + keyBytes;
            const int fragments = std::min(255, quint8(page[at + 7]) + size);
            const int count = cells();
            page.remove(at + 12 + 2 * i, 2);
            page.insert(at + 12 + 2 * (count - 1), QByteArray(2, '\0'));
            qToBigEndian<quint16>(quint16(count - 1), page.data() + at + 3);
            page[at + 7] = char(fragments);
        }
    };

    PageFile m_pages;
    int m_unlinked = 0;
};

} // namespace

int unlinkDamagedSchemaPages(const QString& file) { return SchemaMender(file).run(); }

} // namespace tk::db
