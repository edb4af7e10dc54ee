#include "platform/report/exports/rtfslices.h"
#include "platform/report/exports/writers.h"
#include "platform/report/textlayout.h"

#include <QBuffer>
#include <QHash>
#include <QStringList>
#include <utility>

namespace tk::report {

namespace {

int twips(double mm) { return qRound(mm * 1440 / 25.4); }

constexpr double kTabSlack = 0.1; // mm: a stop this near the line's start is where the line starts

// The document's font and colour tables and its encoded pictures, filled while its pages are written.
class Tables
{
public:
    int font(const QString& family)
    {
        qsizetype at = m_fonts.indexOf(family);
        if (at < 0) {
            at = m_fonts.size();
            m_fonts << family;
        }
        return int(at);
    }
    int color(const QColor& c)
    {
        const QRgb rgb = c.rgb();
        qsizetype at = m_colors.indexOf(rgb);
        if (at < 0) {
            at = m_colors.size();
            m_colors << rgb;
        }
        return int(at) + 1; // 0 is the reader's automatic colour
    }
    QString header() const
    {
        QString out = QStringLiteral("{\\fonttbl");
        for (qsizetype f = 0; f < m_fonts.size(); ++f)
            out += QStringLiteral("{\\f%1 %2;}").arg(f).arg(rtfEscaped(m_fonts[f]));
        out += QStringLiteral("}{\\colortbl;");
        for (const QRgb rgb : m_colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
        return out + QStringLiteral("}\n");
    }
    // A picture as the hex of its PNG. A picture repeated on every page (a logo) is one shared image,
    // encoded once.
    const QString& pictureHex(const QImage& picture)
    {
        QString& hex = m_pictures[picture.cacheKey()];
        if (hex.isEmpty()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            hex = QString::fromLatin1(png.toHex());
        }
        return hex;
    }

private:
    QStringList m_fonts;
    QList<QRgb> m_colors;
    QHash<qint64, QString> m_pictures; // by the image's cache key
};

class PageWriter
{
public:
    PageWriter(Tables& tables, const Page& page, QString& out)
        : m_tables(tables)
        , m_page(page)
        , m_out(out)
    {
    }

    void write(bool breakBefore)
    {
        // One all but empty paragraph opens the page and holds its pictures, placed on the page.
        m_out += QStringLiteral("\\pard\\plain%1\\sl-1\\slmult0\\fs2 ")
                     .arg(breakBefore ? QStringLiteral("\\pagebb") : QString());
        for (const PageItem& item : m_page.items)
            if (item.kind == PageItem::Kind::Picture && !item.picture.isNull())
                picture(item);
        m_out += QStringLiteral("\\par\n");
        const std::vector<Slice> slices = pageSlices(m_page);
        for (const Slice& s : slices) {
            switch (s.kind) {
            case Slice::Kind::Gap:
                flushGap();
                m_gap = &s;
                break;
            case Slice::Kind::Rule: rule(s); break;
            case Slice::Kind::Line:
                if (!s.grows)
                    line(s);
                else if (s.items.size() == 1)
                    block(s);
                else
                    row(s);
                break;
            }
        }
        flushGap();
    }

private:
    // A gap becomes the space above the paragraph after it where both lie in the same box, for every
    // paragraph costs the reader time.
    void flushGap()
    {
        if (!m_gap)
            return;
        const Slice& gap = *std::exchange(m_gap, nullptr);
        const QString head = paragraph(gap, extent(gap));
        m_out += head + QStringLiteral("\\sl-%1\\slmult0\\fs2\\par\n").arg(height(gap));
    }

    static int height(const Slice& s) { return std::max(1, twips(s.height)); }

    // Left and right edge of a strip's paragraph: its box's, or the page's.
    std::pair<double, double> extent(const Slice& s, const PageItem* own = nullptr) const
    {
        if (s.decor)
            return {s.decor->rect.left(), s.decor->rect.right()};
        if (own)
            return {own->rect.left(), own->rect.right()};
        return {0, m_page.size.width()};
    }

    // The opening of a strip's paragraph, with the gap above it when they share their box.
    QString paragraph(const Slice& s, std::pair<double, double> edges)
    {
        // A box's frame is drawn below the space above its first paragraph.
        QString above;
        if (m_gap && m_gap != &s && m_gap->decor == s.decor && (!s.decor || m_lastDecor == s.decor))
            above = QStringLiteral("\\sb%1").arg(height(*std::exchange(m_gap, nullptr)));
        else if (m_gap != &s)
            flushGap();
        m_lastDecor = s.decor;
        const int left = twips(edges.first), right = twips(m_page.size.width() - edges.second);
        return QStringLiteral("\\pard\\plain") + (left ? QStringLiteral("\\li%1").arg(left) : QString())
            + (right ? QStringLiteral("\\ri%1").arg(right) : QString()) + decor(s.decor) + above;
    }

    // A box's frame and fill as its paragraphs' borders and shading; neighbours that share them are
    // drawn as one box.
    QString decor(const PageItem* d)
    {
        if (!d)
            return {};
        QString out;
        const int width = std::max(1, twips(d->lineWidth));
        const QString color = colour("brdrcf", d->color);
        const std::pair<FrameLine, const char*> sides[] = {
            {FrameLine::Top, "t"}, {FrameLine::Left, "l"}, {FrameLine::Bottom, "b"}, {FrameLine::Right, "r"}};
        for (const auto& [side, name] : sides)
            if (d->frame & int(side))
                out += QStringLiteral("\\brdr%1\\brdrs\\brdrw%2%3").arg(QLatin1String(name)).arg(width).arg(color);
        if (d->background.isValid())
            out += QStringLiteral("\\cbpat%1").arg(m_tables.color(d->background));
        return out;
    }

    // A colour control word; none for black, the reader's own colour of text and lines.
    QString colour(const char* control, const QColor& c)
    {
        if (!c.isValid() || c.rgb() == qRgb(0, 0, 0))
            return {};
        return QStringLiteral("\\%1%2").arg(QLatin1String(control)).arg(m_tables.color(c));
    }

    QString run(const PageItem& item, bool oneLine)
    {
        if (item.kind == PageItem::Kind::CheckBox) {
            const double side = std::min(item.rect.width(), item.rect.height());
            return QStringLiteral("{\\f%1\\fs%2 %3}")
                .arg(m_tables.font(item.font.family))
                .arg(std::max(2, qRound(side / kMmPerInch * 72 * 2)))
                .arg(rtfEscaped(QString(QChar(item.checked ? 0x2611 : 0x2610))));
        }
        QString text = item.text;
        if (oneLine)
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return QStringLiteral("{\\f%1\\fs%2%3%4%5%6 %7}")
            .arg(m_tables.font(item.font.family))
            .arg(qRound(item.font.pointSize * 2))
            .arg(item.font.bold ? QStringLiteral("\\b") : QString())
            .arg(item.font.italic ? QStringLiteral("\\i") : QString())
            .arg(item.font.underline ? QStringLiteral("\\ul") : QString())
            .arg(colour("cf", item.color))
            .arg(rtfEscaped(text));
    }

    static QString alignment(const PageItem& item)
    {
        if (item.align & Qt::AlignRight)
            return QStringLiteral("\\qr");
        if (item.align & Qt::AlignHCenter)
            return QStringLiteral("\\qc");
        return {};
    }

    // Texts side by side on one line, each from its tab stop.
    void line(const Slice& s)
    {
        const auto edges = extent(s);
        QString stops, runs;
        for (const PageItem* item : s.items) {
            double at = item->rect.left();
            QString kind;
            if (item->kind == PageItem::Kind::Text && item->align & Qt::AlignRight)
                at = item->rect.right(), kind = QStringLiteral("\\tqr");
            else if (item->kind == PageItem::Kind::Text && item->align & Qt::AlignHCenter)
                at = item->rect.center().x(), kind = QStringLiteral("\\tqc");
            if (kind.isEmpty() && at <= edges.first + kTabSlack && runs.isEmpty()) {
                runs += run(*item, true);
                continue;
            }
            stops += QStringLiteral("%1\\tx%2").arg(kind).arg(twips(at));
            runs += QStringLiteral("\\tab") + run(*item, true);
        }
        const QString head = paragraph(s, edges);
        m_out += head + QStringLiteral("\\sl-%1\\slmult0").arg(height(s)) + stops + runs + QStringLiteral("\\par\n");
    }

    // A text that wraps: a paragraph as wide as its box, as many lines high as the reader breaks it into.
    void block(const Slice& s)
    {
        const PageItem& item = *s.items.front();
        const double lines = lineHeight(item.font);
        const double rest = item.rect.height() - textHeight(item.text, item.font, item.rect.width(), item.wordWrap);
        const QString head = paragraph(s, extent(s, &item));
        m_out += head + alignment(item)
            + QStringLiteral("\\sl-%1\\slmult0\\sa%2").arg(twips(lines)).arg(twips(std::max(0.0, rest)))
            + run(item, false) + QStringLiteral("\\par\n");
    }

    // Texts side by side of which one wraps: a table row of one cell each, that grows with the longest.
    void row(const Slice& s)
    {
        QString cells, texts;
        double x = 0;
        for (const PageItem* item : s.items) {
            if (item->rect.left() > x + kTabSlack) {
                cells += QStringLiteral("\\cellx%1").arg(twips(item->rect.left()));
                texts += QStringLiteral("\\pard\\plain\\intbl\\cell ");
            }
            x = std::max(x, item->rect.right());
            if (item->background.isValid())
                cells += QStringLiteral("\\clcbpat%1").arg(m_tables.color(item->background));
            cells += QStringLiteral("\\cellx%1").arg(twips(x));
            const double lines = item->kind == PageItem::Kind::Text ? lineHeight(item->font) : item->rect.height();
            texts += QStringLiteral("\\pard\\plain\\intbl%1\\sl-%2\\slmult0 ").arg(alignment(*item)).arg(twips(lines))
                + run(*item, false) + QStringLiteral("\\cell ");
        }
        flushGap();
        m_lastDecor = nullptr;
        m_out += QStringLiteral("\\trowd\\trgaph0\\trleft0\\trrh%1").arg(height(s)) + cells + QLatin1Char('\n') + texts
            + QStringLiteral("\\row\n");
    }

    // Rules as underlined tabs at the foot of a thin strip, so that they cross a box without
    // breaking its frame.
    void rule(const Slice& s)
    {
        const auto edges = extent(s);
        QString stops, runs;
        for (const PageItem* item : s.items) {
            if (item->rect.left() > edges.first + kTabSlack) {
                stops += QStringLiteral("\\tx%1").arg(twips(item->rect.left()));
                runs += QStringLiteral("\\tab");
            }
            stops += QStringLiteral("\\tx%1").arg(twips(item->rect.right()));
            runs += QStringLiteral("{%1\\tab}")
                        .arg(item->rule == RuleStyle::Double ? QStringLiteral("\\uldb") : QStringLiteral("\\ul"));
        }
        const QString head = paragraph(s, edges);
        m_out +=
            head + QStringLiteral("\\sl-%1\\slmult0\\fs4").arg(height(s)) + stops + runs + QStringLiteral("\\par\n");
    }

    void picture(const PageItem& item)
    {
        const QRectF& r = item.rect;
        m_out += QStringLiteral("{\\shp{\\*\\shpinst\\shpleft%1\\shptop%2\\shpright%3\\shpbottom%4"
                                "\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0"
                                "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn pib}{\\sv "
                                "{\\pict\\pngblip\\picw%5\\pich%6\\picwgoal%7\\pichgoal%8\n")
                     .arg(twips(r.left()))
                     .arg(twips(r.top()))
                     .arg(twips(r.right()))
                     .arg(twips(r.bottom()))
                     .arg(item.picture.width())
                     .arg(item.picture.height())
                     .arg(twips(r.width()))
                     .arg(twips(r.height()));
        m_out += m_tables.pictureHex(item.picture) + QStringLiteral("}}}}}");
    }

    Tables& m_tables;
    const Page& m_page;
    QString& m_out;
    const Slice* m_gap = nullptr; // not yet written
    const PageItem* m_lastDecor = nullptr; // of the paragraph written last
};

} // namespace

QString rtfEscaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n') || c == QChar::LineSeparator)
            out += QStringLiteral("\\line ");
        else if (u < 0x20)
            out += QLatin1Char(' ');
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(short(u)); // signed 16-bit, as the format counts
    }
    return out;
}

// Pages as flowing paragraphs, each page opened by a page break: see rtfslices.h for why.
bool writeRtf(const ExportJob& job)
{
    Tables tables;
    QString body;
    for (int i = 0; i < job.report.pageCount(); ++i) {
        const Page& page = job.report.pages[size_t(i)];
        if (i == 0)
            body += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0%3\n")
                        .arg(twips(page.size.width()))
                        .arg(twips(page.size.height()))
                        .arg(page.size.width() > page.size.height() ? QStringLiteral("\\landscape") : QString());
        PageWriter(tables, page, body).write(i > 0);
        if (!job.step(i + 1))
            return false;
    }
    const QString out = QStringLiteral("{\\rtf1\\ansi\\deff0") + tables.header() + body + QStringLiteral("}\n");
    job.out.write(job.targets.first(), out.toLatin1());
    return true;
}

} // namespace tk::report
