#pragma once

// CBOR appended to a byte array: the heads of arrays and maps and the scalars written here, byte for
// byte as a QCborStreamWriter writes them, so that rows encoded apart (before their number is known)
// can be joined into a list by copying their bytes. A stream writer on the same bytes serves the
// rest.

#include <QByteArray>
#include <QCborStreamWriter>
#include <QIODevice>
#include <cstddef>

namespace tk::dataset::detail {

class CborOut
{
public:
    CborOut();
    CborOut(const CborOut&) = delete;
    CborOut& operator=(const CborOut&) = delete;

    // For scalars and self-contained containers only: a container left open here would not count
    // what appendHead and appendEncoded add.
    QCborStreamWriter& writer() { return m_writer; }
    void startArray(quint64 count) { appendHead(4, count); }
    void startMap(quint64 pairs) { appendHead(5, pairs); }
    void endArray() { } // the head gave the length
    void endMap() { }

    // The scalars the dataset's values take, as QCborStreamWriter::append writes them.
    void append(qint64 value) { value >= 0 ? appendHead(0, quint64(value)) : appendHead(1, quint64(-1 - value)); }
    void append(double value);
    void append(bool value) { *grow(1) = char(value ? 0xf5 : 0xf4); }
    void append(std::nullptr_t) { *grow(1) = char(0xf6); }
    void append(QStringView text);
    void append(const QByteArray& bytes);
    void append(QCborTag tag) { appendHead(6, quint64(tag)); }
    void appendTextString(const char* utf8, qsizetype size);
    // A literal would be taken for a Boolean: name its text as a QStringView.
    void append(const char*) = delete;
    void append(const char16_t*) = delete;
    void appendEncoded(QByteArrayView encoded) { appendRaw(encoded.data(), encoded.size()); }
    void reserve(qsizetype size);

    QByteArray bytes() const { return m_bytes.first(m_size); }
    QByteArrayView view() const { return QByteArrayView(m_bytes.constData(), m_size); } // until the next write
    QByteArray take();
    void clear() { m_size = 0; } // keeps the room for the next use

private:
    // Appends every write at the end, whatever the position: no seek, no buffer of its own.
    class AppendDevice : public QIODevice
    {
    public:
        explicit AppendDevice(CborOut& out)
            : m_out(out)
        {
        }
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override;

    private:
        CborOut& m_out;
    };

    // Room for `size` more bytes at the end, counted as written.
    char* grow(qsizetype size)
    {
        if (m_size + size > m_bytes.size())
            reserve(m_size + size);
        char* at = m_bytes.data() + m_size;
        m_size += size;
        return at;
    }
    void appendRaw(const char* data, qsizetype size);
    void appendHead(quint8 major, quint64 count);

    QByteArray m_bytes; // m_size bytes written, the rest room for more
    qsizetype m_size = 0;
    AppendDevice m_device;
    QCborStreamWriter m_writer;
};

} // namespace tk::dataset::detail
