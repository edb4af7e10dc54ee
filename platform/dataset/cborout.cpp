#include "platform/dataset/cborout.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace tk::dataset::detail {

CborOut::CborOut()
    : m_device(m_bytes)
    , m_writer(&m_device)
{
    m_device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QByteArray CborOut::take()
{
    QByteArray out = std::move(m_bytes);
    m_bytes = QByteArray();
    return out;
}

qint64 CborOut::AppendDevice::writeData(const char* data, qint64 size)
{
    m_bytes.append(data, size);
    return size;
}

void CborOut::append(double value)
{
    char bytes[9];
    bytes[0] = char(0xfb); // always the full double, as QCborStreamWriter writes it
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian(bits, bytes + 1);
    m_bytes.append(bytes, sizeof bytes);
}

void CborOut::append(QStringView text)
{
    // Plain ASCII, the common case, is its own UTF-8.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        const QByteArray utf8 = text.toUtf8();
        appendTextString(utf8.constData(), utf8.size());
        return;
    }
    appendHead(3, quint64(text.size()));
    const qsizetype at = m_bytes.size();
    m_bytes.resize(at + text.size());
    char* out = m_bytes.data() + at;
    for (const QChar c : text)
        *out++ = char(c.unicode());
}

void CborOut::append(const QByteArray& bytes)
{
    appendHead(2, quint64(bytes.size()));
    m_bytes.append(bytes);
}

void CborOut::appendTextString(const char* utf8, qsizetype size)
{
    appendHead(3, quint64(size));
    m_bytes.append(utf8, size);
}

// The shortest head, as every CBOR writer puts it.
void CborOut::appendHead(quint8 major, quint64 count)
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
    m_bytes.append(head, 1 + width);
}

} // namespace tk::dataset::detail
