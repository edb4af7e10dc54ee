#include "platform/export/bufferedfile.h"
#include "platform/export/formulaguard.h"
#include "platform/export/sheetwriters.h"
#include "platform/export/utf8text.h"

namespace tk::exporting {

namespace {

// The cells of a row separated by ";", one row a line (carriage return and line feed), UTF-8.
class CsvWriter final : public SheetWriter
{
public:
    CsvWriter(const ExportTarget& target, const SheetShape& shape)
        : m_file(target)
        , m_shape(shape)
    {
    }

    void text(int row, int column, QStringView text) override
    {
        moveTo(row, column);
        field(text);
    }

    void number(int row, int column, const values::ShownValue&, QStringView shown) override
    {
        moveTo(row, column);
        field(shown);
    }

    void finish() override
    {
        moveTo(m_shape.rows, 0);
        m_file.finish();
    }

private:
    // Ends the lines before row and puts the separators before column.
    void moveTo(int row, int column)
    {
        for (; m_row < row; ++m_row, m_column = 0) {
            separators(m_shape.columns - 1);
            m_file.append("\r\n");
        }
        separators(column);
    }

    void separators(int upTo)
    {
        for (; m_column < upTo; ++m_column)
            m_file.append(';');
    }

    // A text a spreadsheet would read as a formula is guarded. A field with a separator, a quote, a
    // line break or blanks at either end is quoted, its quotes doubled.
    void field(QStringView text)
    {
        const bool formulaLike = needsFormulaGuard(text);
        const bool quoted = text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
            || text.trimmed().size() != text.size();
        if (quoted)
            m_file.append('"');
        if (formulaLike)
            m_file.append(kFormulaGuard);
        for (qsizetype start = 0; start <= text.size();) {
            const qsizetype quote = text.indexOf(u'"', start);
            const qsizetype end = quote < 0 ? text.size() : quote + 1;
            appendUtf8(m_file, text.sliced(start, end - start), xmlCharacterReplacements());
            if (quote < 0)
                break;
            m_file.append('"');
            start = end;
        }
        if (quoted)
            m_file.append('"');
    }

    BufferedFile m_file;
    SheetShape m_shape;
    int m_row = 0;
    int m_column = 0;
};

} // namespace

std::unique_ptr<SheetWriter> csvWriter(const ExportTarget& target, const SheetShape& shape)
{
    return std::make_unique<CsvWriter>(target, shape);
}

} // namespace tk::exporting
