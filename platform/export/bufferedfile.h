#pragma once

#include <QFile>
#include <cstring>
#include <memory>
#include <string_view>

namespace tk::exporting {

class ExportTarget;

// Writes an export's bytes to its target's temporary file in large blocks; every failure raises
// ExportError with the target's name and the reason. A writer asks for room, writes through the
// pointer it gets and hands back where it stopped, so escaping runs without a bounds check per byte.
class BufferedFile
{
public:
    explicit BufferedFile(const ExportTarget& target);

    // Where to write at least size more bytes; the block is written out first when it lacks room.
    char* room(qsizetype size)
    {
        if (m_end - m_next < size)
            makeRoom(size);
        return m_next;
    }
    // The bytes before end, from the last room(), are written.
    void advance(char* end) { m_next = end; }

    void append(std::string_view bytes)
    {
        char* p = room(qsizetype(bytes.size()));
        std::memcpy(p, bytes.data(), bytes.size());
        m_next = p + bytes.size();
    }
    void append(char c) { *room(1) = c, ++m_next; }
    // A block made elsewhere goes to the file as it is, after what is buffered.
    void appendBlock(std::string_view bytes);

    // Writes everything and closes the file.
    void finish();

private:
    static constexpr qsizetype kBlock = 1 << 18;
    void makeRoom(qsizetype size);
    void flush();

    const ExportTarget& m_target;
    QFile m_file;
    std::unique_ptr<char[]> m_block;
    qsizetype m_capacity = 0;
    char* m_next = nullptr;
    char* m_end = nullptr;
};

} // namespace tk::exporting
