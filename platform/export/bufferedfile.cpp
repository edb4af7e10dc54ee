/*
 * Gathers an export's output in one heap block and writes the block to the target's temporary file
 * when it fills, before a block made elsewhere, and at finish(). Each failed open, write, flush or
 * close becomes the target's failure with the file's error text.
 */
#include "platform/export/bufferedfile.h"

#include "platform/export/exporterror.h"
#include "platform/export/exporttarget.h"

#include <algorithm>

namespace tk::exporting {

BufferedFile::BufferedFile(const ExportTarget& target)
    : m_target(target)
    , m_file(target.temporaryPath())
    , m_block(new char[kBlock])
    , m_capacity(kBlock)
    , m_next(m_block.get())
    , m_end(m_block.get() + kBlock)
{
    // The file is unbuffered because the block already batches writes.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw m_target.failure(m_file.errorString());
}

void BufferedFile::makeRoom(qsizetype size)
{
    flush();
    // For example, with kBlock at 262144, a 300000-byte request grows capacity to 524288. The old
    // block is dropped only after flush() emptied it.
    if (size > m_capacity) { // one value larger than a block: a block that holds it
        m_capacity = std::max(size, 2 * m_capacity);
        m_block.reset(new char[size_t(m_capacity)]);
        m_next = m_block.get();
        m_end = m_next + m_capacity;
    }
}

void BufferedFile::flush()
{
    const qsizetype used = m_next - m_block.get();
    // A short write throws, and m_next is reset only after a full write.
    if (used > 0 && m_file.write(m_block.get(), used) != used)
        throw m_target.failure(m_file.errorString());
    m_next = m_block.get();
}

void BufferedFile::appendBlock(std::string_view bytes)
{
    // Flushing first keeps the file's bytes in order; the given block is then written without
    // being copied.
    flush();
    if (m_file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw m_target.failure(m_file.errorString());
}

void BufferedFile::finish()
{
    flush();
    if (!m_file.flush())
        throw m_target.failure(m_file.errorString());
    m_file.close();
    // Closing can fail on its own, so the error is checked after close().
    if (m_file.error() != QFileDevice::NoError)
        throw m_target.failure(m_file.errorString());
}

} // namespace tk::exporting
