#pragma once

#include <QByteArray>
#include <QFile>

namespace tk::exporting {

class ExportTarget;

// Writes an export's bytes to its target's temporary file in large blocks; every failure raises
// ExportError with the target's name and the reason.
class BufferedFile
{
public:
    explicit BufferedFile(const ExportTarget& target);

    QByteArray& buffer() { return m_buffer; }
    // Writes the buffer out once it has grown past a block.
    void flushIfFull()
    {
        if (m_buffer.size() >= kBlock)
            flush();
    }
    // Writes everything and closes the file.
    void finish();

private:
    static constexpr qsizetype kBlock = 1 << 18;
    void flush();

    const ExportTarget& m_target;
    QFile m_file;
    QByteArray m_buffer;
};

} // namespace tk::exporting
