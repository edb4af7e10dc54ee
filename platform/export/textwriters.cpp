#include "platform/export/textwriters.h"

#include "platform/export/bufferedfile.h"
#include "platform/export/exporttable.h"
#include "platform/export/utf8text.h"

namespace tk::exporting {

namespace {

// How one line of cells is marked up.
struct LineLayout
{
    const char* rowOpen;
    const char* rowClose;
    const char* cellOpen;
    const char* cellClose;
    const char* separator; // between two cells
    const AsciiReplacements& replacements;
};

template<typename TextOf>
void writeLine(QByteArray& out, qsizetype cells, TextOf textOf, const LineLayout& layout)
{
    out += layout.rowOpen;
    for (qsizetype c = 0; c < cells; ++c) {
        if (c > 0)
            out += layout.separator;
        out += layout.cellOpen;
        appendUtf8(out, textOf(c), layout.replacements);
        out += layout.cellClose;
    }
    out += layout.rowClose;
}

void writeCaptions(const Table& table, BufferedFile& file, const LineLayout& layout)
{
    writeLine(
        file.buffer(), table.columns.size(), [&](qsizetype c) { return QStringView(table.columns[c].caption); },
        layout);
}

// A row shorter than the header has blanks at its end.
void writeRows(const Table& table, BufferedFile& file, const LineLayout& layout)
{
    for (const QList<Cell>& row : table.rows) {
        writeLine(
            file.buffer(), table.columns.size(),
            [&](qsizetype c) { return c < row.size() ? QStringView(row[c].text) : QStringView(); }, layout);
        file.flushIfFull();
    }
}

} // namespace

void writeHtml(const Table& table, const ExportTarget& target)
{
    BufferedFile file(target);
    file.buffer() += "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"/></head>\n<body>\n"
                     "<table border=\"1\">\n";
    writeCaptions(table, file, {"<tr>", "</tr>\n", "<th>", "</th>", "", markupReplacements()});
    writeRows(table, file, {"<tr>", "</tr>\n", "<td>", "</td>", "", markupReplacements()});
    file.buffer() += "</table>\n</body>\n</html>\n";
    file.finish();
}

void writeXml(const Table& table, const ExportTarget& target)
{
    BufferedFile file(target);
    QByteArray& out = file.buffer();
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<grid>\n<columns>";
    for (const Column& column : table.columns) {
        out += "<column field=\"";
        appendMarkup(out, column.field);
        out += "\">";
        appendMarkup(out, column.caption);
        out += "</column>";
    }
    out += "</columns>\n";
    writeRows(table, file, {"<row>", "</row>\n", "<cell>", "</cell>", "", markupReplacements()});
    out += "</grid>\n";
    file.finish();
}

void writeText(const Table& table, const ExportTarget& target)
{
    BufferedFile file(target);
    const LineLayout line{"", "\n", "", "", "\t", lineReplacements()};
    writeCaptions(table, file, line);
    writeRows(table, file, line);
    file.finish();
}

} // namespace tk::exporting
