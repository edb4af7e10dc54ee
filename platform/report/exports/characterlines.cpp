#include "platform/report/exports/characterlines.h"
#include "platform/report/textlayout.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace tk::report {

namespace {

constexpr double kColumnMm = kMmPerInch / 10;
constexpr double kLineMm = kMmPerInch / 6;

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
// keeps a line of its own.
QStringList wrapped(const QString& paragraph, int room)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    if (paragraph.size() <= room)
        return {paragraph};
    QStringList lines;
    QString line;
    for (const QString& word : paragraph.split(blanks, Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > room) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines << line;
    return lines;
}

Block placeOf(const PageItem& item)
{
    Block b;
    b.row = std::max(0, qRound(item.rect.top() / kLineMm));
    b.rows = std::max(1, qRound(item.rect.height() / kLineMm));
    b.column = std::max(0, qRound(item.rect.left() / kColumnMm));
    b.width = std::max(1, int(item.rect.width() / kColumnMm));
    b.align = item.align;
    return b;
}

// The characters a block may fill: up to the next text on its right, or the page's right edge.
int roomOf(const Block& b, const std::vector<Block>& blocks, int pageColumns)
{
    int right = pageColumns;
    for (const Block& other : blocks)
        if (other.column > b.column && other.row < b.row + b.rows && b.row < other.row + other.rows)
            right = std::min(right, other.column - 1);
    return std::max(b.width, right - b.column);
}

// A paragraph the page shows on one line stays one line, however long: it pushes what follows it
// aside. One the page wraps wraps again, between words, into the room it has on the grid.
QStringList linesOf(const PageItem& item, int room)
{
    QString text = item.text;
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const QString trimmed = paragraph.trimmed();
        const bool oneLine =
            !item.wordWrap || layoutText(trimmed, item.font, item.rect.width(), true)->lineCount() <= 1;
        lines << (oneLine ? QStringList{trimmed} : wrapped(trimmed, room));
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

} // namespace

QStringList characterLines(const Page& page)
{
    const int pageColumns = std::max(1, int(page.size.width() / kColumnMm));
    std::vector<const PageItem*> texts;
    std::vector<Block> blocks;
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty()) {
            texts.push_back(&item);
            blocks.push_back(placeOf(item));
        }
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i].lines = linesOf(*texts[i], roomOf(blocks[i], blocks, pageColumns));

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

    struct Piece
    {
        int start;
        QString text;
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
        QString text;
        for (const Piece& p : onLine) {
            // A text that ran long moves the next one right, a blank apart.
            const qsizetype start = text.isEmpty() ? p.start : std::max<qsizetype>(p.start, text.size() + 1);
            text = text.leftJustified(start, QLatin1Char(' ')) + p.text;
        }
        while (lines.size() < line)
            lines << QString();
        lines << text;
    }
    return lines;
}

} // namespace tk::report
