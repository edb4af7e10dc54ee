#include "platform/dataset/cborout.h"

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
