#include "platform/export/bufferedfile.h"

#include "platform/export/exporterror.h"
#include "platform/export/exporttarget.h"

namespace tk::exporting {

BufferedFile::BufferedFile(const ExportTarget& target)
    : m_target(target)
    , m_file(target.temporaryPath())
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw ExportError(m_target.failure(m_file.errorString()));
    m_buffer.reserve(kBlock + kBlock / 4);
}

void BufferedFile::flush()
{
    if (m_file.write(m_buffer) != m_buffer.size())
        throw ExportError(m_target.failure(m_file.errorString()));
    m_buffer.resize(0); // keeps the block allocated
}

void BufferedFile::finish()
{
    flush();
    if (!m_file.flush())
        throw ExportError(m_target.failure(m_file.errorString()));
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        throw ExportError(m_target.failure(m_file.errorString()));
}

} // namespace tk::exporting
