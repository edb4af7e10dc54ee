#pragma once

#include "platform/db/query.h"
#include "platform/db/session.h"

#include <QFile>
#include <QString>
#include <stdexcept>

// Ways to damage a database file on purpose, with no session open on it.
namespace damage {

// The index's rows no longer match the definition the schema gives for it; rebuilding it mends that.
inline void index(const QString& file, const QString& indexName, const QString& definitionNow)
{
    tk::db::SessionSettings s;
    s.databaseFile = file;
    tk::db::Session db(s);
    db.execute(QStringLiteral("PRAGMA writable_schema=ON; update sqlite_schema set sql='%1' where name='%2'; "
                              "PRAGMA writable_schema=OFF")
                   .arg(definitionNow, indexName));
}

namespace detail {

inline int rootPage(const QString& file, const QString& table)
{
    tk::db::SessionSettings s;
    s.databaseFile = file;
    tk::db::Session db(s);
    tk::db::Query q(db);
    q.setSql(QStringLiteral("select rootpage from sqlite_schema where name=:t collate nocase"));
    q.setParam(QStringLiteral("t"), table);
    q.open();
    return q.value(0).toInt();
}

inline quint32 bigEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

inline qint64 varint(const QByteArray& bytes, qsizetype at)
{
    qint64 v = 0;
    for (int i = 0; i < 9; ++i) {
        const quint8 b = quint8(bytes[at + i]);
        if (i == 8)
            return (v << 8) | b;
        v = (v << 7) | (b & 0x7f);
        if (!(b & 0x80))
            break;
    }
    return v;
}

} // namespace detail

// The row ids a damaged leaf page held: above `after`, up to and including `upTo`.
struct RowIdRange
{
    qint64 after = 0;
    qint64 upTo = 0;
};

// Damages the first cell pointers of one leaf page of a table whose root page has leaves below it
// (the leaf-th of them, counted from 0, not the last) and tells which row ids that leaf held; the
// other leaves stay sound.
inline RowIdRange leaf(const QString& file, const QString& table, int leaf)
{
    const int root = detail::rootPage(file, table);
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot open the database file");
    const QByteArray header = f.read(100);
    const quint32 pageSize = detail::bigEndian(header, 16, 2) == 1 ? 65536 : detail::bigEndian(header, 16, 2);
    f.seek(qint64(root - 1) * pageSize);
    const QByteArray rootBytes = f.read(pageSize);
    const qsizetype base = root == 1 ? 100 : 0;
    const int cells = int(detail::bigEndian(rootBytes, base + 3, 2));
    if (quint8(rootBytes[base]) != 5 || leaf < 0 || leaf >= cells)
        throw std::runtime_error("the table has no such leaf below its root");
    const auto cellAt = [&](int i) { return qsizetype(detail::bigEndian(rootBytes, base + 12 + 2 * i, 2)); };
    const quint32 page = detail::bigEndian(rootBytes, cellAt(leaf), 4);
    RowIdRange range;
    range.after = leaf == 0 ? 0 : detail::varint(rootBytes, cellAt(leaf - 1) + 4);
    range.upTo = detail::varint(rootBytes, cellAt(leaf) + 4);
    f.seek(qint64(page - 1) * pageSize + 8);
    f.write(QByteArray("\xff\xf0\xff\xf0", 4));
    return range;
}

// The cell pointers of the table's first page point outside the page: its rows are lost to the engine,
// and no index rebuild brings them back.
inline void rows(const QString& file, const QString& table)
{
    const int page = detail::rootPage(file, table);
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || page < 2)
        throw std::runtime_error("cannot damage the table");
    f.seek(qint64(page - 1) * 4096 + 8);
    f.write(QByteArray("\xff\xf0\xff\xf0", 4));
}

// A page of a table or index (of `pageType`: "leaf" or "internal", never the root), as the engine's
// page statistics find it before the damage, and the rows that the leaves below it hold.
struct DamagedPage
{
    int page = 0;
    qint64 rowsBelow = 0;
};

// Overwrites the first 8 bytes of the `nth` page of that type of a table or index (the page's
// header: its type, free space and cell count), as a failing disk or a stray write would.
inline DamagedPage pageHeader(const QString& file, const QString& object, const QString& pageType, int nth)
{
    DamagedPage hit;
    int pageSize = 0;
    {
        tk::db::SessionSettings s;
        s.databaseFile = file;
        tk::db::Session db(s);
        tk::db::Query q(db);
        q.setSql(QStringLiteral("select pageno, path, (select page_size from pragma_page_size) from dbstat "
                                "where name = :o and pagetype = :t and path <> '/' order by path limit 1 offset :n"));
        q.setParam(QStringLiteral("o"), object);
        q.setParam(QStringLiteral("t"), pageType);
        q.setParam(QStringLiteral("n"), nth);
        q.open();
        if (q.eof())
            throw std::runtime_error("no such page");
        hit.page = q.value(0).toInt();
        const QString path = q.value(1).toString();
        pageSize = q.value(2).toInt();
        q.close();
        tk::db::Query below(db);
        below.setSql(QStringLiteral("select coalesce(sum(ncell), 0) from dbstat where name = :o and pagetype = 'leaf' "
                                    "and substr(path, 1, length(:p)) = :p"));
        below.setParam(QStringLiteral("o"), object);
        below.setParam(QStringLiteral("p"), path);
        below.open();
        hit.rowsBelow = below.value(0).toLongLong();
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(qint64(hit.page - 1) * pageSize))
        throw std::runtime_error("cannot open the database file");
    f.write(QByteArray("\xff\xf0\xff\xf0\xff\xf0\xff\xf0", 8));
    return hit;
}

} // namespace damage
