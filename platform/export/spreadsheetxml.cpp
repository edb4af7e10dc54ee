#include "platform/export/bufferedfile.h"
#include "platform/export/sheetwriters.h"
#include "platform/export/utf8text.h"

#include <QLocale>

namespace tk::exporting {

namespace {

// Excel's XML spreadsheet: one worksheet named by the title (Excel allows 31 characters), a row
// element for each row that holds cells, each cell a string or a number. Texts are escaped as XML
// content, tabs and line breaks as character references.
class SpreadsheetXmlWriter final : public SheetWriter
{
public:
    SpreadsheetXmlWriter(const ExportTarget& target, const SheetShape& shape)
        : m_file(target)
    {
        m_file.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<Worksheet ss:Name=\"");
        appendMarkup(m_file, shape.title.isEmpty() ? QStringLiteral("Sheet1") : shape.title.left(31));
        m_file.append("\"><Table>\n");
    }

    void text(int row, int column, QStringView text) override
    {
        cell(row, column, "String");
        appendMarkup(m_file, text);
        m_file.append("</Data></Cell>");
    }

    // A date is written as the text it is shown as: a cell of this format has no number format.
    void number(int row, int column, const values::ShownValue& value, QStringView shown) override
    {
        if (value.isDate())
            return text(row, column, shown);
        cell(row, column, "Number");
        m_file.append(QLocale::c().toString(value.value, 'g', QLocale::FloatingPointShortest).toStdString());
        m_file.append("</Data></Cell>");
    }

    void finish() override
    {
        endRow();
        m_file.append("</Table></Worksheet>\n</Workbook>\n");
        m_file.finish();
    }

private:
    void cell(int row, int column, std::string_view type)
    {
        if (row != m_row) {
            endRow();
            m_file.append("<Row ss:Index=\"" + std::to_string(row + 1) + "\">");
            m_row = row;
        }
        m_file.append("<Cell ss:Index=\"" + std::to_string(column + 1) + "\"><Data ss:Type=\"");
        m_file.append(type);
        m_file.append("\">");
    }

    void endRow()
    {
        if (m_row >= 0)
            m_file.append("</Row>\n");
    }

    BufferedFile m_file;
    int m_row = -1;
};

} // namespace

std::unique_ptr<SheetWriter> spreadsheetXmlWriter(const ExportTarget& target, const SheetShape& shape)
{
    return std::make_unique<SpreadsheetXmlWriter>(target, shape);
}

} // namespace tk::exporting
