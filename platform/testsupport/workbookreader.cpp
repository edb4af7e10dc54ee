/*
 * Reads an xlsx workbook back through openpyxl. An embedded Python script loads the file and
 * prints a JSON array with one object per worksheet. readWorkbook turns each object into a
 * WorkbookSheet with its paper size, orientation, row breaks, custom column widths and cells. When
 * the interpreter fails, the current test is marked failed and an empty list is returned.
 */
#include "platform/testsupport/workbookreader.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace tk::testing {

namespace {

// Keeps only cells that have a value or a solid fill, each as [row, column, data type, number
// format, is date, value as text, fill]. fill keeps its last six characters, so an ARGB string
// such as FFFF0000 becomes FF0000. Paper is 0 and orientation is empty when the sheet sets none.
const char* const kScript = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in book.worksheets:
    cells = []
    for row in ws.iter_rows():
        for c in row:
            solid = c.fill is not None and c.fill.fill_type == 'solid'
            fill = c.fill.fgColor.rgb if solid and isinstance(c.fill.fgColor.rgb, str) else ''
            if c.value is None and not fill:
                continue
            cells.append([c.row, c.column, c.data_type, c.number_format, bool(c.is_date),
                          '' if c.value is None else str(c.value), fill[-6:]])
    sheets.append({'paper': int(ws.page_setup.paperSize or 0), 'orientation': ws.page_setup.orientation or '',
                   'breaks': [b.id for b in ws.row_breaks.brk],
                   'widths': {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
                   'cells': cells})
json.dump(sheets, sys.stdout)
)";

// Debian's interpreter, which python3-openpyxl installs into, before any other on the PATH.
QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

} // namespace

QList<WorkbookSheet> readWorkbook(const QString& xlsx)
{
    QProcess process;
    process.start(python(), {QStringLiteral("-c"), QString::fromUtf8(kScript), xlsx});
    // Waits two minutes at most; a timeout, crash, non-zero exit (such as a failed openpyxl
    // import) or a failed start all end here.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << xlsx.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    QList<WorkbookSheet> sheets;
    // Output that is not a JSON array reads as an empty array, which gives an empty list without
    // any failure.
    for (const QJsonValue s : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
        const QJsonObject o = s.toObject();
        WorkbookSheet sheet;
        sheet.paper = o.value(QStringLiteral("paper")).toInt();
        sheet.orientation = o.value(QStringLiteral("orientation")).toString();
        for (const QJsonValue b : o.value(QStringLiteral("breaks")).toArray())
            sheet.breaks << b.toInt();
        const QJsonObject widths = o.value(QStringLiteral("widths")).toObject();
        for (auto it = widths.begin(); it != widths.end(); ++it)
            sheet.columnWidths.insert(it.key(), it.value().toDouble());
        for (const QJsonValue c : o.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray a = c.toArray();
            // The field order must match the cells.append list in the script.
            sheet.cells << WorkbookCell{a[0].toInt(),  a[1].toInt(),    a[2].toString(), a[3].toString(),
                                        a[4].toBool(), a[5].toString(), a[6].toString()};
        }
        sheets << sheet;
    }
    return sheets;
}

} // namespace tk::testing
