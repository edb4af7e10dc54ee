#include "platform/export/textwriters.h"

#include "platform/export/bufferedfile.h"
#include "platform/export/bytebuffer.h"
#include "platform/export/exporttable.h"
#include "platform/export/formulaguard.h"
#include "platform/export/orderedblocks.h"
#include "platform/export/utf8text.h"

#include <algorithm>
#include <cstring>

namespace tk::exporting {

namespace {

// A piece of markup of at most 24 bytes, copied whole without a branch or a call.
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
    char bytes[24] = {};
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
    Piece textOpen; // a cell holding a text
    Piece numberOpen; // a cell holding a number
    Piece cellClose;
    Piece separator; // between two cells
    const AsciiReplacements& replacements;
    bool guardsFormulas = false; // a format that cannot mark a cell as text

    bool marksNumbers() const { return std::memcmp(&textOpen, &numberOpen, sizeof textOpen) != 0; }
};

struct LineCell
{
    QStringView text;
    bool number = false;
};

// A line cell by cell: room for a cell and its markup is asked for once, then written through a
// pointer. Out is a BufferedFile or a ByteBuffer.
template<typename Out, typename CellOf>
void writeLine(Out& out, qsizetype cells, CellOf cellOf, const LineLayout& layout)
{
    constexpr qsizetype kPieces = 3 * sizeof(Piece::bytes);
    out.advance(put(out.room(kPieces), layout.rowOpen));
    for (qsizetype c = 0; c < cells; ++c) {
        const LineCell cell = cellOf(c);
        char* p = out.room(kPieces + 1 + utf8Room(cell.text));
        if (c > 0)
            p = put(p, layout.separator);
        p = put(p, cell.number ? layout.numberOpen : layout.textOpen);
        if (layout.guardsFormulas && needsFormulaGuard(cell.text))
            *p++ = kFormulaGuard;
        p = writeUtf8(p, cell.text, layout.replacements);
        out.advance(put(p, layout.cellClose));
    }
    out.advance(put(out.room(kPieces), layout.rowClose));
}

void writeCaptions(const Table& table, BufferedFile& file, const LineLayout& layout)
{
    writeLine(
        file, table.columns.size(), [&](qsizetype c) { return LineCell{table.columns[c].caption}; }, layout);
}

// The rows from first up to end, as bytes. A row shorter than the header has blanks at its end. The
// rows, their cells and their texts lie apart in memory: what a few rows ahead need is asked for before
// it is read, so the wait for memory overlaps the writing instead of adding to it.
QByteArray rowBytes(const Table& table, qsizetype first, qsizetype end, const LineLayout& layout)
{
    constexpr qsizetype kCellsAhead = 16, kTextsAhead = 8, kSampleRows = 32;
    const bool marksNumbers = layout.marksNumbers();
    ByteBuffer out;
    for (qsizetype r = first; r < end; ++r) {
        // The rest of the block at the size of its first rows, and an eighth more.
        if (r == first + kSampleRows)
            out.reserve(out.size() / kSampleRows * (end - first) * 9 / 8);
        if (r + kCellsAhead < end)
            for (const Cell& cell : table.rows[r + kCellsAhead])
                __builtin_prefetch(&cell);
        if (r + kTextsAhead < end)
            for (const Cell& cell : table.rows[r + kTextsAhead])
                __builtin_prefetch(cell.text.constData());
        const QList<Cell>& row = table.rows[r];
        writeLine(
            out, table.columns.size(),
            [&](qsizetype c) {
                if (c >= row.size())
                    return LineCell{};
                return LineCell{row[c].text, marksNumbers && numberOf(row[c]).has_value()};
            },
            layout);
    }
    return out.take();
}

// Reading a large table's cells is slower than writing their bytes: blocks of rows are turned into
// bytes on several threads, while this thread writes the finished blocks to the file in order.
void writeRows(const Table& table, BufferedFile& file, const LineLayout& layout)
{
    constexpr qsizetype kRowsPerBlock = 2048;
    const qsizetype rows = table.rows.size();
    forEachBlockInOrder(
        int((rows + kRowsPerBlock - 1) / kRowsPerBlock),
        [&](int block) {
            const qsizetype first = block * kRowsPerBlock;
            return rowBytes(table, first, std::min(first + kRowsPerBlock, rows), layout);
        },
        [&](const QByteArray& bytes) {
            file.appendBlock({bytes.constData(), size_t(bytes.size())});
        });
}

constexpr char kHtmlTextHeader[] = "<th sdnum=\"0;0;@\">";
constexpr char kHtmlTextCell[] = "<td sdnum=\"0;0;@\">";
constexpr char kHtmlNumberCell[] = "<td class=\"n\">";

} // namespace

void writeHtml(const Table& table, const ExportTarget& target)
{
    BufferedFile file(target);
    file.append("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"/><title></title>\n"
                "<style>td,th{mso-number-format:\"\\@\"} .n{mso-number-format:General}</style></head>\n<body>\n"
                "<table border=\"1\">\n");
    // A spreadsheet that opens the page reads a cell as a formula or a number by what it holds: a
    // text is marked as text for Excel (the style) and LibreOffice (sdnum), so "=1+1" or "00123"
    // stays as written; a number is marked as a number for Excel.
    writeCaptions(table, file, {"<tr>", "</tr>\n", kHtmlTextHeader, kHtmlTextHeader, "</th>", "", htmlReplacements()});
    writeRows(table, file, {"<tr>", "</tr>\n", kHtmlTextCell, kHtmlNumberCell, "</td>", "", htmlReplacements()});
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
    writeRows(table, file, {"<row>", "</row>\n", "<cell>", "<cell>", "</cell>", "", markupReplacements()});
    file.append("</grid>\n");
    file.finish();
}

void writeText(const Table& table, const ExportTarget& target)
{
    BufferedFile file(target);
    // A spreadsheet opens tab-separated text as it opens CSV: a cell cannot be marked as text.
    const LineLayout line{"", "\n", "", "", "", "\t", lineReplacements(), true};
    writeCaptions(table, file, line);
    writeRows(table, file, line);
    file.finish();
}

} // namespace tk::exporting
