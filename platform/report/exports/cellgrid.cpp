#include "platform/report/exports/cellgrid.h"
#include "platform/report/textlayout.h"

#include <QTextLine>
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

QStringList characterLines(const Page& page)
{
    constexpr double kColumnMm = kMmPerInch / 10;
    constexpr double kLineMm = kMmPerInch / 6;
    QStringList lines;
    auto put = [&](int row, int column, const QString& text) {
        while (lines.size() <= row)
            lines.append(QString());
        QString& line = lines[row];
        if (line.size() < column + text.size())
            line = line.leftJustified(column + text.size(), QLatin1Char(' '));
        line.replace(column, text.size(), text);
    };
    for (const PageItem& item : page.items) {
        if (item.kind != PageItem::Kind::Text || item.text.isEmpty())
            continue;
        const int width = std::max(1, int(item.rect.width() / kColumnMm));
        const int column = std::max(0, qRound(item.rect.left() / kColumnMm));
        const int firstRow = std::max(0, qRound(item.rect.top() / kLineMm));
        const int rowsAllowed = std::max(1, int(item.rect.height() / kLineMm + 0.5));
        auto layout = layoutText(item.text, item.font, item.rect.width(), item.wordWrap);
        QString shown = layout->text();
        for (int i = 0; i < layout->lineCount() && i < rowsAllowed; ++i) {
            const QTextLine l = layout->lineAt(i);
            QString text = shown.mid(l.textStart(), l.textLength());
            text.replace(QChar::LineSeparator, QLatin1Char(' '));
            text = text.trimmed().left(width);
            if (item.align & Qt::AlignRight)
                text = text.rightJustified(width, QLatin1Char(' '));
            put(firstRow + i, column, text);
        }
    }
    for (QString& line : lines)
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    return lines;
}

} // namespace tk::report
