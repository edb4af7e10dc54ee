#pragma once

#include <QByteArray>
#include <algorithm>
#include <utility>

namespace tk::exporting {

// Bytes gathered in memory the way BufferedFile gathers them for a file: a writer asks for room,
// writes through the pointer it gets and hands back where it stopped; the buffer grows as needed.
class ByteBuffer
{
public:
    char* room(qsizetype size)
    {
        if (m_bytes.size() - m_used < size)
            m_bytes.resize(std::max(2 * m_bytes.size(), m_used + size));
        return m_bytes.data() + m_used;
    }
    void advance(char* end) { m_used = end - m_bytes.constData(); }
    qsizetype size() const { return m_used; }
    // Room for size bytes in all, for a writer that can tell what is coming: one allocation, not a
    // copy at every doubling.
    void reserve(qsizetype size)
    {
        if (m_bytes.size() < size)
            m_bytes.resize(size);
    }

    // The bytes written, leaving the buffer empty.
    QByteArray take()
    {
        m_bytes.truncate(m_used);
        m_used = 0;
        return std::exchange(m_bytes, {});
    }

private:
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

} // namespace tk::exporting
