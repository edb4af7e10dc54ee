#include "platform/report/exports/cellgrid.h"
#include "platform/report/exports/writers.h"
#include "platform/report/reporterror.h"

#include <QtEndian>
#include <xlsxwriter.h>

namespace tk::report {

namespace {

QString xmlEscaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            out += QLatin1Char(' '); // not allowed in XML at all
        else if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (c == QLatin1Char('"'))
            out += QStringLiteral("&quot;");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("&#10;");
        else
            out += c;
    }
    return out;
}

// Lotus and Quattro worksheets: little-endian records of type, length and body.
class RecordWriter
{
public:
    void record(quint16 type, const QByteArray& body)
    {
        put16(type);
        put16(quint16(body.size()));
        m_bytes += body;
    }
    QByteArray bytes() const { return m_bytes; }

    static QByteArray cellHead(int column, int row)
    {
        QByteArray b(5, '\0');
        b[0] = char(0xFF); // protected, general format
        qToLittleEndian<quint16>(quint16(column), b.data() + 1);
        qToLittleEndian<quint16>(quint16(row), b.data() + 3);
        return b;
    }

private:
    void put16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
    }
    QByteArray m_bytes;
};

} // namespace

bool writeXlsx(const ExportJob& job)
{
    const CellGrid grid = cellGrid(job.report);
    if (!job.step(job.report.pageCount()))
        return false;
    const QString target = job.targets.first();
    const QByteArray file = job.out.temporaryFor(target).toLocal8Bit();
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        throw ReportError(QStringLiteral("Cannot write file '%1'").arg(target));
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (const Cell& cell : grid.cells) {
        double number = 0;
        // Strings are always written as strings: a cell never becomes a formula.
        if (isPlainNumber(cell.text, &number))
            worksheet_write_number(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column), number, nullptr);
        else
            worksheet_write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column), cell.text.toUtf8().constData(),
                                   nullptr);
    }
    std::vector<lxw_row_t> breaks;
    for (size_t p = 1; p < grid.pageStarts.size() && breaks.size() < 1000; ++p)
        breaks.push_back(lxw_row_t(grid.pageStarts[p]));
    breaks.push_back(0);
    if (breaks.size() > 1)
        worksheet_set_h_pagebreaks(sheet, breaks.data());
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw ReportError(
            QStringLiteral("Cannot write file '%1': %2").arg(target, QString::fromUtf8(lxw_strerror(error))));
    return true;
}

bool writeSpreadsheetXml(const ExportJob& job)
{
    const CellGrid grid = cellGrid(job.report);
    QString out =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                       "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                       "<Worksheet ss:Name=\"%1\"><Table>\n")
            .arg(xmlEscaped(job.report.title.left(31)));
    size_t c = 0;
    for (int row = 0; row < grid.rows; ++row) {
        out += QStringLiteral("<Row ss:Index=\"%1\">").arg(row + 1);
        for (; c < grid.cells.size() && grid.cells[c].row == row; ++c) {
            double number = 0;
            const bool isNumber = isPlainNumber(grid.cells[c].text, &number);
            out += QStringLiteral("<Cell ss:Index=\"%1\"><Data ss:Type=\"%2\">%3</Data></Cell>")
                       .arg(grid.cells[c].column + 1)
                       .arg(isNumber ? QStringLiteral("Number") : QStringLiteral("String"),
                            xmlEscaped(grid.cells[c].text));
        }
        out += QStringLiteral("</Row>\n");
    }
    out += QStringLiteral("</Table></Worksheet>\n</Workbook>\n");
    if (!job.step(job.report.pageCount()))
        return false;
    job.out.write(job.targets.first(), out.toUtf8());
    return true;
}

bool writeWorksheet(const ExportJob& job, bool quattro)
{
    constexpr int kMaxRows = 8192, kMaxColumns = 256, kMaxLabel = 240;
    const CellGrid grid = cellGrid(job.report);
    if (grid.rows > kMaxRows || grid.columns > kMaxColumns)
        throw ReportError(QStringLiteral("The report has more rows or columns than a %1 worksheet holds")
                              .arg(quattro ? QStringLiteral("Quattro") : QStringLiteral("Lotus")));
    RecordWriter w;
    QByteArray version(2, '\0');
    qToLittleEndian<quint16>(quattro ? 0x5120 : 0x0406, version.data());
    w.record(0x0000, version); // BOF
    QByteArray range(8, '\0');
    qToLittleEndian<quint16>(quint16(std::max(0, grid.columns - 1)), range.data() + 4);
    qToLittleEndian<quint16>(quint16(std::max(0, grid.rows - 1)), range.data() + 6);
    w.record(0x0006, range); // dimensions
    for (const Cell& cell : grid.cells) {
        QByteArray body = RecordWriter::cellHead(cell.column, cell.row);
        double number = 0;
        if (isPlainNumber(cell.text, &number)) {
            char b[8];
            qToLittleEndian(number, b);
            body.append(b, 8);
            w.record(0x000E, body); // number
        } else {
            // The "'" prefix makes the cell a left-aligned label, whatever the text starts with.
            QString text = cell.text;
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            body += '\'' + text.left(kMaxLabel - 2).toLatin1() + '\0';
            w.record(0x000F, body); // label
        }
    }
    w.record(0x0001, {}); // EOF
    if (!job.step(job.report.pageCount()))
        return false;
    job.out.write(job.targets.first(), w.bytes());
    return true;
}

} // namespace tk::report
