/*
 * Turns an export table into a file: writeExport opens the target, hands it to the writer for the
 * format and commits only after that writer returns. For Excel, writeSheet drives a SheetWriter
 * cell by cell, and numberOf decides for each cell whether it goes out as a number or as its shown
 * text.
 */
#include "platform/export/exportwriter.h"

#include "platform/export/exporttable.h"
#include "platform/export/exporttarget.h"
#include "platform/export/sheetwriter.h"
#include "platform/export/textwriters.h"

#include <cmath>

namespace tk::exporting {

namespace {

// Only integer and floating types count; a string, date or bool stays text even when its text
// looks like a number.
bool isNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

// Whether text is written as a number in the C locale ("-12.5", "3e+07"): a scan, as it runs for
// every cell of every export.
bool isDecimal(QStringView text)
{
    qsizetype i = 0;
    const auto sign = [&] {
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
    };
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - start;
    };
    // Example "3e+07": no sign, one mantissa digit, then "e", "+" and two digits leave i at 5, the
    // size, so true. "-" has no mantissa digit and "1e" no exponent digit, so both fail; ".5"
    // passes, and "1,5" stops at the comma short of the end.
    sign();
    qsizetype mantissa = digits();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        sign();
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

} // namespace

std::optional<double> numberOf(const Cell& cell)
{
    // Both must hold: a look-up with code 3 shown as "Red" fails the text test and stays text, as
    // does a number shown with grouping such as "1,234.5".
    if (!isNumberType(cell.value) || !isDecimal(cell.text))
        return std::nullopt;
    const double value = cell.value.toDouble();
    // A non-finite value is kept as text.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// The captions in the first row, then one row per table row.
void writeSheet(const Table& table, SheetFormat format, const ExportTarget& target)
{
    SheetShape shape;
    // One more row than the table for the caption row.
    shape.rows = int(table.rows.size()) + 1;
    shape.columns = int(table.columns.size());
    const auto sheet = sheetWriter(format, target, shape);
    for (qsizetype c = 0; c < table.columns.size(); ++c)
        sheet->text(0, int(c), table.columns[c].caption);
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QList<Cell>& row = table.rows[r];
        // Cells beyond the column count are dropped, and a short row leaves its missing cells
        // unwritten.
        for (qsizetype c = 0; c < row.size() && c < table.columns.size(); ++c) {
            if (const auto number = numberOf(row[c]))
                sheet->number(int(r + 1), int(c), values::ShownValue::number(*number), row[c].text);
            else
                sheet->text(int(r + 1), int(c), row[c].text);
        }
    }
    sheet->finish();
}

} // namespace

void writeExport(const Table& table, ExportFormat format, const QString& fileName)
{
    ExportTarget target(fileName);
    switch (format) {
    case ExportFormat::Excel: writeSheet(table, SheetFormat::Xlsx, target); break;
    case ExportFormat::Html: writeHtml(table, target); break;
    case ExportFormat::Text: writeText(table, target); break;
    case ExportFormat::Xml: writeXml(table, target); break;
    }
    // Reached only when the writer returned without raising; an exception skips it, and the
    // target's destructor removes the temporary file.
    target.commit();
}

} // namespace tk::exporting
