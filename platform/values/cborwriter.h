#pragma once

// CBOR appended to a byte array, byte for byte as a QCborStreamWriter writes it (the shortest heads,
// doubles in full, lengths given), with no device in between: a message or a row is written at the
// cost of its bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QtCborCommon>
#include <cstddef>

namespace tk::cbor {

class Writer
{
public:
    void startArray(quint64 count) { appendHead(4, count); }
    void startMap(quint64 pairs) { appendHead(5, pairs); }

    void append(qint64 value) { value >= 0 ? appendHead(0, quint64(value)) : appendHead(1, quint64(-1 - value)); }
    void append(double value);
    void append(bool value) { *grow(1) = char(value ? 0xf5 : 0xf4); }
    void append(std::nullptr_t) { *grow(1) = char(0xf6); }
    void appendUndefined() { *grow(1) = char(0xf7); }
    void append(QStringView text);
    void append(QByteArrayView bytes);
    void append(const QByteArray& bytes) { append(QByteArrayView(bytes)); }
    void append(QCborTag tag) { appendHead(6, quint64(tag)); }
    void appendTextString(const char* utf8, qsizetype size);
    // A literal would be taken for a Boolean: name its text as a QStringView.
    void append(const char*) = delete;
    void append(const char16_t*) = delete;
    // Bytes already encoded, or anything else that belongs at the end.
    void appendEncoded(QByteArrayView encoded);
    void reserve(qsizetype size);

    qsizetype size() const { return m_size; }
    char* data() { return m_bytes.data(); } // the bytes written, until the next write
    QByteArray bytes() const { return m_bytes.first(m_size); }
    QByteArrayView view() const { return QByteArrayView(m_bytes.constData(), m_size); } // until the next write
    QByteArray take();
    void clear() { m_size = 0; } // keeps the room for the next use

private:
    // Room for `size` more bytes at the end, counted as written.
    char* grow(qsizetype size)
    {
        if (m_size + size > m_bytes.size())
            reserve(m_size + size);
        char* at = m_bytes.data() + m_size;
        m_size += size;
        return at;
    }
    void appendHead(quint8 major, quint64 count);

    QByteArray m_bytes; // m_size bytes written, the rest room for more
    qsizetype m_size = 0;
};

} // namespace tk::cbor
