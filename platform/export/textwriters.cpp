#include "platform/export/textwriters.h"

#include "platform/export/bufferedfile.h"
#include "platform/export/exporttable.h"
#include "platform/export/utf8text.h"

#include <cstring>

namespace tk::exporting {

namespace {

// A piece of markup of at most eight bytes, copied as eight bytes without a branch or a call.
struct Piece
{
    template<size_t N>
    constexpr Piece(const char (&text)[N])
        : size(quint8(N - 1))
    {
        static_assert(N - 1 <= sizeof bytes);
        for (size_t i = 0; i + 1 < N; ++i)
            bytes[i] = text[i];
    }
    char bytes[8] = {};
    quint8 size;
};

char* put(char* p, const Piece& piece)
{
    std::memcpy(p, piece.bytes, sizeof piece.bytes);
    return p + piece.size;
}

// How one line of cells is marked up.
struct LineLayout
{
    Piece rowOpen;
    Piece rowClose;
    Piece cellOpen;
    Piece cellClose;
    Piece separator; // between two cells
    const AsciiReplacements& replacements;
};

// A whole line at once: room for all of it is asked for first, then written through a pointer.
template<typename TextOf>
void writeLine(BufferedFile& file, qsizetype cells, TextOf textOf, const LineLayout& layout)
{
    constexpr qsizetype kPieces = 3 * 8;
    qsizetype room = 2 * 8;
    for (qsizetype c = 0; c < cells; ++c)
        room += kPieces + utf8Room(textOf(c));
    char* p = file.room(room);
    p = put(p, layout.rowOpen);
    for (qsizetype c = 0; c < cells; ++c) {
        if (c > 0)
            p = put(p, layout.separator);
        p = put(p, layout.cellOpen);
        p = writeUtf8(p, textOf(c), layout.replacements);
        p = put(p, layout.cellClose);
    }
    file.advance(put(p, layout.rowClose));
}

void writeCaptions(const Table& table, BufferedFile& file, const LineLayout& layout)
{
    writeLine(
        file, table.columns.size(), [&](qsizetype c) { return QStringView(table.columns[c].caption); }, layout);
}

// A row shorter than the header has blanks at its end.
// The rows, their cells and their texts lie apart in memory: what a few rows ahead need is asked for
// before it is read, so the wait for memory overlaps the writing instead of adding to it.
void writeRows(const Table& table, BufferedFile& file, const LineLayout& layout)
{
    constexpr qsizetype kCellsAhead = 16, kTextsAhead = 8;
    const qsizetype rows = table.rows.size();
    for (qsizetype r = 0; r < rows; ++r) {
        if (r + kCellsAhead < rows)
            for (const Cell& cell : table.rows[r + kCellsAhead])
                __builtin_prefetch(&cell);
        if (r + kTextsAhead < rows)
            for (const Cell& cell : table.rows[r + kTextsAhead])
                __builtin_prefetch(cell.text.constData());
        const QList<Cell>& row = table.rows[r];
        writeLine(
            file, table.columns.size(),
            [&](qsizetype c) { return c < row.size() ? QStringView(row[c].text) : QStringView(); }, layout);
    }
}

} // namespace

void writeHtml(const Table& table, const ExportTarget& target)
{
    BufferedFile file(target);
    file.append("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"/><title></title></head>\n<body>\n"
                "<table border=\"1\">\n");
    writeCaptions(table, file, {"<tr>", "</tr>\n", "<th>", "</th>", "", markupReplacements()});
    writeRows(table, file, {"<tr>", "</tr>\n", "<td>", "</td>", "", markupReplacements()});
    file.append("</table>\n</body>\n</html>\n");
    file.finish();
}

void writeXml(const Table& table, const ExportTarget& target)
{
    BufferedFile file(target);
    file.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<grid>\n<columns>");
    for (const Column& column : table.columns) {
        file.append("<column field=\"");
        appendMarkup(file, column.field);
        file.append("\">");
        appendMarkup(file, column.caption);
        file.append("</column>");
    }
    file.append("</columns>\n");
    writeRows(table, file, {"<row>", "</row>\n", "<cell>", "</cell>", "", markupReplacements()});
    file.append("</grid>\n");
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
