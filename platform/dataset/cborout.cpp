/*
 * Feeds a QCborStreamWriter through a private unbuffered device that hands each write straight to
 * appendEncoded, so the writer's bytes join this object's own in order.
 */
#include "platform/dataset/cborout.h"

namespace tk::dataset::detail {

CborOut::CborOut()
    : m_device(*this)
    , m_writer(&m_device)
{
    m_device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CborOut::AppendDevice::writeData(const char* data, qint64 size)
{
    m_out.appendEncoded(QByteArrayView(data, qsizetype(size)));
    return size;
}

} // namespace tk::dataset::detail
