#include "platform/report/exports/characterlines.h"
#include "platform/report/textlayout.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace tk::report {

namespace {

constexpr double kColumnMm = kMmPerInch / 10;
constexpr double kLineMm = kMmPerInch / 6;

// How the page maps to the character grid: where column 0 is, and how wide a column is.
struct Grid
{
    double originMm = 0;
    double columnMm = kColumnMm;
    int columns = 1; // the page's, or the carriage's
    bool limited = false; // whether no line may be longer than columns
};

// A text of the page on the grid: its place there and the lines it prints.
struct Block
{
    int row = 0;
    int rows = 1; // the lines its place on the page has
    int column = 0;
    int width = 1; // the characters its place on the page has
    Qt::Alignment align;
    QStringList lines;
};

// Breaks a paragraph between words into lines of at most `room` characters; a word longer than that
// keeps a line of its own, or on a carriage is broken into lines of that length.
QStringList wrapped(const QString& paragraph, int room, bool breakWords)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    if (paragraph.size() <= room)
        return {paragraph};
    QStringList words;
    for (const QString& word : paragraph.split(blanks, Qt::SkipEmptyParts))
        for (qsizetype at = 0; at < word.size(); at += breakWords ? room : word.size())
            words << word.mid(at, breakWords ? room : word.size());
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > room) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines << line;
    return lines;
}

Grid gridOf(const Page& page, const std::vector<const PageItem*>& texts, int maxColumns)
{
    Grid grid;
    grid.columns = std::max(1, int(page.size.width() / kColumnMm));
    if (maxColumns <= 0 || texts.empty())
        return grid;
    double left = page.size.width(), right = 0;
    for (const PageItem* item : texts) {
        left = std::min(left, item->rect.left());
        right = std::max(right, std::min(item->rect.right(), page.size.width()));
    }
    grid.originMm = std::max(0.0, left);
    grid.columnMm = std::max(kColumnMm, (right - grid.originMm) / maxColumns);
    grid.columns = maxColumns;
    grid.limited = true;
    return grid;
}

Block placeOf(const PageItem& item, const Grid& grid)
{
    Block b;
    b.row = std::max(0, qRound(item.rect.top() / kLineMm));
    b.rows = std::max(1, qRound(item.rect.height() / kLineMm));
    b.column = std::max(0, qRound((item.rect.left() - grid.originMm) / grid.columnMm));
    b.width = std::max(1, int(item.rect.width() / grid.columnMm));
    if (grid.limited) {
        b.column = std::min(b.column, grid.columns - 1);
        b.width = std::min(b.width, grid.columns - b.column);
    }
    b.align = item.align;
    return b;
}

// The characters a block may fill: up to the next text on its right, or the page's right edge; never
// past a carriage's.
int roomOf(const Block& b, const std::vector<Block>& blocks, const Grid& grid)
{
    int right = grid.columns;
    for (const Block& other : blocks)
        if (other.column > b.column && other.row < b.row + b.rows && b.row < other.row + other.rows)
            right = std::min(right, other.column - 1);
    const int room = std::max(b.width, right - b.column);
    return grid.limited ? std::min(room, grid.columns - b.column) : room;
}

// A paragraph the page shows on one line stays one line, however long (on a carriage, as long as it
// fits from its column): it pushes what follows it aside. One the page wraps wraps again, between
// words, into the room it has on the grid.
QStringList linesOf(const PageItem& item, const Block& b, int room, const Grid& grid)
{
    QString text = item.text;
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const QString trimmed = paragraph.trimmed();
        const bool fits = !grid.limited || trimmed.size() <= grid.columns - b.column;
        const bool oneLine =
            fits && (!item.wordWrap || layoutText(trimmed, item.font, item.rect.width(), true)->lineCount() <= 1);
        lines << (oneLine ? QStringList{trimmed} : wrapped(trimmed, room, grid.limited));
    }
    while (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Where a line of a block starts when nothing stands in its way.
int preferredStart(const Block& b, const QString& line)
{
    const int spare = b.width - int(line.size());
    if (spare <= 0)
        return b.column;
    if (b.align & Qt::AlignRight)
        return b.column + spare;
    if (b.align & Qt::AlignHCenter)
        return b.column + spare / 2;
    return b.column;
}

// A text of one line at the column it would start at.
struct Piece
{
    int start;
    QString text;
};

// The pieces of a line in order, each at its start unless the one before ran long: then a blank
// after it.
QString pushed(const std::vector<Piece>& onLine)
{
    QString text;
    for (const Piece& p : onLine) {
        const qsizetype start = text.isEmpty() ? p.start : std::max<qsizetype>(p.start, text.size() + 1);
        text = text.leftJustified(start, QLatin1Char(' ')) + p.text;
    }
    return text;
}

// The pieces of a line on a carriage of `columns`: each as near its start as the pieces after it
// leave room for, a blank apart; pieces that do not fit even so begin a line of their own below.
QStringList packed(const std::vector<Piece>& onLine, int columns)
{
    std::vector<int> latest(onLine.size()); // the latest start that leaves room for the pieces after
    for (size_t i = onLine.size(); i-- > 0;)
        latest[i] = (i + 1 < onLine.size() ? latest[i + 1] - 1 : columns) - int(onLine[i].text.size());
    QString text;
    for (size_t i = 0; i < onLine.size(); ++i) {
        const Piece& p = onLine[i];
        const int earliest = text.isEmpty() ? 0 : int(text.size()) + 1;
        const int start = std::max(earliest, std::min(p.start, latest[i]));
        if (start + p.text.size() > columns && !text.isEmpty())
            return QStringList{text} + packed({onLine.begin() + qsizetype(i), onLine.end()}, columns);
        text = text.leftJustified(start, QLatin1Char(' ')) + p.text;
    }
    return {text};
}

} // namespace

QStringList characterLines(const Page& page, int maxColumns)
{
    std::vector<const PageItem*> texts;
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
            texts.push_back(&item);
    const Grid grid = gridOf(page, texts, maxColumns);
    std::vector<Block> blocks;
    for (const PageItem* item : texts)
        blocks.push_back(placeOf(*item, grid));
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i].lines = linesOf(*texts[i], blocks[i], roomOf(blocks[i], blocks, grid), grid);

    // The lines a block needs beyond its place are put in below its place: every text that starts
    // there or lower moves down by the most any block ending there needs.
    std::map<int, int> inserted; // grid row -> lines put in before it
    for (const Block& b : blocks) {
        int& extra = inserted[b.row + b.rows];
        extra = std::max(extra, int(b.lines.size()) - b.rows);
    }
    const auto lineOf = [&](int row) {
        int shift = 0;
        for (auto it = inserted.begin(); it != inserted.end() && it->first <= row; ++it)
            shift += it->second;
        return row + shift;
    };

    std::map<int, std::vector<Piece>> pieces; // by line
    for (const Block& b : blocks) {
        const int first = lineOf(b.row);
        for (qsizetype i = 0; i < b.lines.size(); ++i)
            if (!b.lines[i].isEmpty())
                pieces[first + int(i)].push_back({preferredStart(b, b.lines[i]), b.lines[i]});
    }

    QStringList lines;
    for (auto& [line, onLine] : pieces) {
        std::stable_sort(onLine.begin(), onLine.end(),
                         [](const Piece& a, const Piece& b) { return a.start < b.start; });
        while (lines.size() < line)
            lines << QString();
        if (grid.limited)
            lines << packed(onLine, grid.columns);
        else
            lines << pushed(onLine);
    }
    return lines;
}

} // namespace tk::report
