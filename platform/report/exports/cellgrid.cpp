/*
 * Turns a prepared report's texts into a spreadsheet-like grid. Positions are snapped to
 * half-millimetre keys. Every distinct left edge of a non-blank text across all pages becomes a
 * column, and every distinct text top on each page becomes a row. Each text becomes a cell that
 * spans the columns it covers, up to the next text in its row. Boxes or texts with a background
 * colour give the fill of cells whose top left corner they cover, and a filled cell with no text
 * is emitted too.
 */
#include "platform/report/exports/cellgrid.h"

#include <algorithm>
#include <map>
#include <set>

namespace tk::report {

namespace {

// Example: 12.3 mm becomes key 25 (24.6 rounded), and mmOf(25) gives 12.5.
int key(double mm) { return qRound(mm * 2); } // half-millimetre steps
double mmOf(int key) { return key / 2.0; }

bool isCellText(const PageItem& item) { return item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty(); }

// A box or a text with a background of its own; a later one is drawn over an earlier one.
bool isFilled(const PageItem& item)
{
    // A fully transparent background does not count as a fill.
    return (item.kind == PageItem::Kind::Rect || item.kind == PageItem::Kind::Text) && item.background.isValid()
        && item.background.alpha() > 0;
}

// The fill of the last box or text drawn over a cell's top left corner.
std::optional<quint32> fillAt(const std::vector<const PageItem*>& filled, int top, int left)
{
    std::optional<quint32> fill;
    for (const PageItem* f : filled)
        if (top >= key(f->rect.top()) && top < key(f->rect.bottom()) && left >= key(f->rect.left())
            && left < key(f->rect.right()))
            fill = f->background.rgb() & 0xFFFFFF;
    return fill;
}

struct PageRow
{
    int top = 0; // key
    std::map<int, const PageItem*> texts; // by column
};

} // namespace

CellGrid cellGrid(const PreparedReport& report)
{
    std::set<int> lefts;
    std::map<int, double> rightOf; // the right edge of the widest text starting at each left edge, mm
    for (const Page& page : report.pages)
        for (const PageItem& item : page.items)
            if (isCellText(item)) {
                const int left = key(item.rect.left());
                lefts.insert(left);
                // Only the last column uses rightOf, because it has no next left edge.
                rightOf[left] = std::max(rightOf[left], item.rect.right());
            }
    std::map<int, int> columnOf;
    std::vector<int> columnLefts(lefts.begin(), lefts.end());
    for (int left : lefts)
        columnOf.emplace(left, int(columnOf.size()));

    CellGrid grid;
    grid.columns = int(columnOf.size());
    for (size_t c = 0; c < columnLefts.size(); ++c) {
        // A column is as wide as the gap to the next column's left edge, and the last one reaches
        // to its widest text; neither is ever narrower than 1 mm.
        const double right = c + 1 < columnLefts.size() ? mmOf(columnLefts[c + 1]) : rightOf[columnLefts[c]];
        grid.columnWidths.push_back(std::max(1.0, right - mmOf(columnLefts[c])));
    }

    for (const Page& page : report.pages) {
        // pageStarts records the first grid row of each page.
        grid.pageStarts.push_back(grid.rows);
        std::map<int, PageRow> byTop;
        double bottom = 0;
        for (const PageItem& item : page.items)
            if (isCellText(item)) {
                PageRow& row = byTop[key(item.rect.top())];
                row.top = key(item.rect.top());
                // Two texts on a page with the same snapped top and left keep only the later one.
                row.texts[columnOf[key(item.rect.left())]] = &item;
                bottom = std::max(bottom, item.rect.bottom());
            }
        std::vector<const PageItem*> filled;
        for (const PageItem& item : page.items)
            if (isFilled(item))
                filled.push_back(&item);

        for (auto it = byTop.begin(); it != byTop.end(); ++it) {
            const PageRow& row = it->second;
            const auto next = std::next(it);
            // A row reaches down to the next row's top, and the last row to the lowest text
            // bottom, never less than 0.5 mm.
            const double end = next != byTop.end() ? mmOf(next->first) : bottom;
            grid.rowHeights.push_back(std::max(0.5, end - mmOf(row.top)));
            for (int c = 0; c < grid.columns;) {
                exporting::CellLook look;
                look.fill = fillAt(filled, row.top, columnLefts[size_t(c)]);
                const auto text = row.texts.find(c);
                if (text == row.texts.end()) {
                    if (look.fill)
                        grid.cells.push_back({grid.rows, c, {}, {}, look});
                    ++c;
                    continue;
                }
                const PageItem& item = *text->second;
                const auto nextText = std::next(text);
                const int last = nextText == row.texts.end() ? grid.columns : nextText->first;
                // Adds each further column whose left edge lies before the text's right edge,
                // stopping at the next text in the row. With columns at keys 20, 40 and 80 and a
                // text from 20 to 60, the column at 40 is added and the one at 80 is not.
                while (c + look.columns < last && columnLefts[size_t(c + look.columns)] < key(item.rect.right()))
                    ++look.columns;
                look.font = item.font.family;
                look.pointSize = item.font.pointSize;
                look.bold = item.font.bold;
                look.align = item.align;
                grid.cells.push_back({grid.rows, c, item.text, item.value, look});
                // The spanned columns are skipped, so they get no separate fill cells.
                c += look.columns;
            }
            ++grid.rows;
        }
    }
    return grid;
}

} // namespace tk::report
