#include "platform/values/cborwriter.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace tk::cbor {

void Writer::reserve(qsizetype size)
{
    if (size > m_bytes.size())
        m_bytes.resize(std::max(size, 2 * m_bytes.size() + 256));
}

QByteArray Writer::take()
{
    m_bytes.resize(m_size);
    QByteArray out = std::move(m_bytes);
    m_bytes = QByteArray();
    m_size = 0;
    return out;
}

void Writer::appendEncoded(QByteArrayView encoded)
{
    const qsizetype size = encoded.size();
    if (size <= 0)
        return;
    char* out = grow(size);
    // Most of what a row adds is a few bytes (a head, a name, a short text): a call to memcpy for
    // each costs more than copying them here.
    if (size > 64) {
        std::memcpy(out, encoded.data(), size_t(size));
        return;
    }
    for (qsizetype i = 0; i < size; ++i)
        out[i] = encoded[i];
}

void Writer::append(double value)
{
    char bytes[9];
    bytes[0] = char(0xfb); // always the full double, as QCborStreamWriter writes it
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian(bits, bytes + 1);
    appendEncoded(QByteArrayView(bytes, sizeof bytes));
}

void Writer::append(QStringView text)
{
    // Plain ASCII, the common case, is its own UTF-8.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        const QByteArray utf8 = text.toUtf8();
        appendTextString(utf8.constData(), utf8.size());
        return;
    }
    appendHead(3, quint64(text.size()));
    char* out = grow(text.size());
    for (const QChar c : text)
        *out++ = char(c.unicode());
}

void Writer::append(QByteArrayView bytes)
{
    appendHead(2, quint64(bytes.size()));
    appendEncoded(bytes);
}

void Writer::appendTextString(const char* utf8, qsizetype size)
{
    appendHead(3, quint64(size));
    appendEncoded(QByteArrayView(utf8, size));
}

// The shortest head, as every CBOR writer puts it.
void Writer::appendHead(quint8 major, quint64 count)
{
    char head[9];
    int width = 0;
    char extra = char(count);
    if (count >= 24) {
        width = count <= 0xff ? 1 : count <= 0xffff ? 2 : count <= 0xffffffffULL ? 4 : 8;
        extra = char(width == 1 ? 24 : width == 2 ? 25 : width == 4 ? 26 : 27);
    }
    head[0] = char(char(major << 5) | extra);
    for (int i = 0; i < width; ++i)
        head[1 + i] = char((count >> (8 * (width - 1 - i))) & 0xff);
    appendEncoded(QByteArrayView(head, 1 + width));
}

} // namespace tk::cbor
