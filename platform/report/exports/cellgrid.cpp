#include "platform/report/exports/cellgrid.h"

#include <algorithm>
#include <map>
#include <set>

namespace tk::report {

namespace {

int key(double mm) { return qRound(mm * 2); } // half-millimetre steps

} // namespace

CellGrid cellGrid(const PreparedReport& report)
{
    std::set<int> lefts;
    for (const Page& page : report.pages)
        for (const PageItem& item : page.items)
            if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
                lefts.insert(key(item.rect.left()));
    std::map<int, int> columnOf;
    for (int left : lefts)
        columnOf.emplace(left, int(columnOf.size()));

    CellGrid grid;
    grid.columns = int(columnOf.size());
    for (const Page& page : report.pages) {
        grid.pageStarts.push_back(grid.rows);
        std::map<int, std::map<int, QString>> rows;
        for (const PageItem& item : page.items)
            if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
                rows[key(item.rect.top())][columnOf[key(item.rect.left())]] = item.text;
        for (const auto& [top, columns] : rows) {
            for (const auto& [column, text] : columns)
                grid.cells.push_back({grid.rows, column, text});
            ++grid.rows;
        }
    }
    return grid;
}

} // namespace tk::report
