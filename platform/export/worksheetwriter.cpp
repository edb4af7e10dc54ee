#include "platform/export/bufferedfile.h"
#include "platform/export/cp437.h"
#include "platform/export/exporterror.h"
#include "platform/export/exporttarget.h"
#include "platform/export/sheetwriters.h"

#include <QtEndian>

namespace tk::exporting {

namespace {

// Lotus 1-2-3 Release 2 and Quattro Pro for DOS worksheets: little-endian records of type, length
// and body, from a beginning record to an end record.
constexpr quint16 kBeginning = 0x0000, kEnd = 0x0001, kRange = 0x0006, kNumber = 0x000E, kLabel = 0x000F;
constexpr int kMaxRows = 8192, kMaxColumns = 256;
// A label holds at most 240 characters in both programs; longer texts are cut there.
constexpr qsizetype kMaxLabel = 240;

class WorksheetWriter final : public SheetWriter
{
public:
    WorksheetWriter(const ExportTarget& target, const SheetShape& shape, bool quattro)
        : m_file(target)
        , m_quattro(quattro)
    {
        if (shape.rows > kMaxRows || shape.columns > kMaxColumns)
            throw target.failure(QStringLiteral("there are more rows or columns than a %1 worksheet holds")
                                     .arg(quattro ? QStringLiteral("Quattro") : QStringLiteral("Lotus")));
        record(kBeginning, 2);
        put16(quattro ? 0x5120 : 0x0406);
        record(kRange, 8);
        put16(0);
        put16(0);
        put16(quint16(std::max(0, shape.columns - 1)));
        put16(quint16(std::max(0, shape.rows - 1)));
    }

    void text(int row, int column, QStringView text) override
    {
        const QByteArray label = toCodePage437(text).left(kMaxLabel);
        // The "'" in front makes the cell a left-aligned label whatever the text starts with, so
        // "=1+1" or "+41" is never read as a formula or a number. Lotus ends the text with a zero
        // byte; Quattro counts it in a byte before it, and ends it with a zero byte as well.
        const qsizetype counted = m_quattro ? 1 : 0;
        cellHead(kLabel, row, column, 1 + counted + label.size() + 1);
        m_file.append('\'');
        if (m_quattro)
            m_file.append(char(quint8(label.size())));
        m_file.append(std::string_view(label.constData(), size_t(label.size())));
        m_file.append('\0');
    }

    // A date is written as the text it is shown as; a number with the decimals it is shown with.
    void number(int row, int column, const values::ShownValue& value, QStringView shown) override
    {
        if (value.isDate())
            return text(row, column, shown);
        cellHead(kNumber, row, column, 8, formatOf(value));
        char bytes[8];
        qToLittleEndian(value.value, bytes);
        m_file.append(std::string_view(bytes, 8));
    }

    void finish() override
    {
        record(kEnd, 0);
        m_file.finish();
    }

private:
    void put16(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_file.append(std::string_view(bytes, 2));
    }
    void record(quint16 type, qsizetype length)
    {
        put16(type);
        put16(quint16(length));
    }
    // The format byte of a cell: protected, then the kind of display in bits 4 to 6 and the decimals
    // below them; the program's default display for a text or a number of no fixed decimals.
    static char formatOf(const values::ShownValue& value)
    {
        constexpr int kFixed = 0, kComma = 4;
        if (value.decimals < 0)
            return char(0xFF);
        return char(0x80 | (value.grouped ? kComma : kFixed) << 4 | value.decimals);
    }

    // A cell record up to its contents: format, column and row.
    void cellHead(quint16 type, int row, int column, qsizetype contents, char format = char(0xFF))
    {
        record(type, 5 + contents);
        m_file.append(format);
        put16(quint16(column));
        put16(quint16(row));
    }

    BufferedFile m_file;
    bool m_quattro;
};

} // namespace

std::unique_ptr<SheetWriter> worksheetWriter(const ExportTarget& target, const SheetShape& shape, bool quattro)
{
    return std::make_unique<WorksheetWriter>(target, shape, quattro);
}

} // namespace tk::exporting
