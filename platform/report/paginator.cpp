/*
 * Lays a stream of measured bands onto pages of a fixed frame. Each page gets the page header at
 * its top margin and the footer just above its bottom margin, and bands fill the space between,
 * top to bottom. run walks the stream once: a KeepBegin marker moves a kept group to a new page
 * when the group fits on an empty page but not on this one, and place moves or splits each band.
 * Texts showing page numbers are remembered by page and item index while placing, and expanded at
 * the end once the total is known.
 */
#include "platform/report/bandstream.h"
#include "platform/report/reporterror.h"
#include "platform/report/textlayout.h"

#include <QTextLine>

#include <algorithm>

namespace tk::report {

namespace {

constexpr double kEpsilon = 1e-6;

class Paginator
{
public:
    Paginator(const PageFrame& frame, std::vector<OutlineEntry>* outline)
        : m_frame(frame)
        , m_outline(outline)
    {
        const PageSetup& s = frame.setup;
        m_top = s.margins.top();
        // m_bottom is where the footer starts, the lowest y a band may reach, and m_usable is one
        // page's body height. A 297 mm page with 10 mm margins, a 15 mm header and a 10 mm footer
        // gives m_bottom 277 and m_usable 252.
        m_bottom = s.pageHeight() - s.margins.bottom() - frame.pageFooter.height;
        m_usable = m_bottom - m_top - frame.pageHeader.height;
        // Refused in the constructor, before any page is made.
        if (m_usable <= 1)
            throw ReportError(QStringLiteral("The page has no room for bands between its margins, header and footer"));
    }

    std::vector<Page> run(const BandStream& stream)
    {
        // The first page exists before any band, so an empty stream still gives one page with its
        // header and footer.
        newPage();
        for (size_t i = 0; i < stream.size(); ++i) {
            const StreamEntry& e = stream[i];
            if (e.kind == StreamEntry::Kind::KeepBegin) {
                const double h = keptHeight(stream, i);
                // A kept group starts a new page only if three things hold: it fits on an empty
                // page, it does not fit below m_y, and this page holds more than its header. A
                // group taller than a page splits like any band.
                if (h <= m_usable + kEpsilon && m_y + h > m_bottom + kEpsilon && !pageIsEmpty())
                    newPage();
            } else if (e.kind == StreamEntry::Kind::Band) {
                place(e.band, e.outline);
            }
        }
        // The last page gets its footer here; newPage adds the footer of every earlier page.
        finishPage();
        fillPageNumbers();
        return std::move(m_pages);
    }

private:
    // Sums the heights of the bands from a KeepBegin to its matching KeepEnd, counting the bands
    // of nested groups too. If there is no KeepEnd, it sums to the end of the stream.
    static double keptHeight(const BandStream& stream, size_t begin)
    {
        int depth = 0;
        double h = 0;
        for (size_t i = begin; i < stream.size(); ++i) {
            if (stream[i].kind == StreamEntry::Kind::KeepBegin)
                ++depth;
            else if (stream[i].kind == StreamEntry::Kind::KeepEnd && --depth == 0)
                break;
            else if (stream[i].kind == StreamEntry::Kind::Band)
                h += stream[i].band.height;
        }
        return h;
    }

    // A page counts as empty while nothing lies below its header; a band that is too tall is then
    // split here instead of opening page after page.
    bool pageIsEmpty() const { return m_y <= m_bodyTop + kEpsilon; }

    void newPage()
    {
        if (!m_pages.empty())
            finishPage();
        Page page;
        page.size = QSizeF(m_frame.setup.pageWidth(), m_frame.setup.pageHeight());
        m_pages.push_back(std::move(page));
        m_y = m_top;
        put(m_frame.pageHeader, m_y);
        m_y += m_frame.pageHeader.height;
        m_bodyTop = m_y;
    }

    void finishPage() { put(m_frame.pageFooter, m_bottom); }

    // Copies the band's items onto the current page, moved from band coordinates to the left
    // margin and y. Page-number texts are recorded by their index on the page, which is first plus
    // their index within the band.
    void put(const LaidBand& band, double y)
    {
        Page& page = m_pages.back();
        const double x = m_frame.setup.margins.left();
        const size_t first = page.items.size();
        for (const PageItem& item : band.items) {
            page.items.push_back(item);
            page.items.back().rect.translate(x, y);
        }
        for (const PageText& t : band.pageTexts)
            m_pageTexts.push_back({int(m_pages.size()) - 1, first + t.item, t});
    }

    void place(const LaidBand& band, const std::vector<OutlineEntry>& outline)
    {
        // A band that does not fit goes to a new page, unless this page is still empty; then it is
        // split here.
        if (m_y + band.height > m_bottom + kEpsilon && !pageIsEmpty())
            newPage();
        // Outline entries point to where the band begins, after any move to a new page.
        for (OutlineEntry entry : outline) {
            entry.page = int(m_pages.size()) - 1;
            entry.y = m_y;
            m_outline->push_back(std::move(entry));
        }
        LaidBand rest = band;
        // Splits until the rest fits: each part fills the page down to m_bottom, and the rest
        // starts at the top of the next page's body.
        while (m_y + rest.height > m_bottom + kEpsilon) {
            LaidBand part = splitOff(rest, m_bottom - m_y);
            put(part, m_y);
            newPage();
        }
        put(rest, m_y);
        m_y += rest.height;
    }

    // Takes from the band what fits into `room`; objects that would be cut move on whole unless they
    // are taller than a page, in which case they are clipped, and a text's lines below the cut go on
    // at the top of the rest, pushing down what lay below it.
    LaidBand splitOff(LaidBand& band, double room) const
    {
        // The cut rises to the top of the highest item that crosses the room but could fit whole
        // on a page. If that leaves nothing above the cut, the cut stays at room and such items
        // are clipped. With room 40 and an item from 35 to 50, the cut is 35 and the part is 35
        // high.
        double cut = room;
        for (const PageItem& item : band.items)
            if (item.rect.top() < cut && item.rect.bottom() > room + kEpsilon && item.rect.height() <= m_usable)
                cut = std::min(cut, item.rect.top());
        if (cut <= kEpsilon)
            cut = room;
        LaidBand part, rest;
        part.height = cut;
        rest.height = std::max(0.0, band.height - cut);
        std::vector<std::pair<double, double>> pushes; // below this y in the rest, down by this much
        for (size_t i = 0; i < band.items.size(); ++i) {
            PageItem item = band.items[i];
            // An item fits when it lies wholly above the cut and starts when it begins above it.
            // One that starts but does not fit is clipped to the cut, and a text also hands its
            // lower lines to the rest.
            const bool fits = item.rect.bottom() <= cut + kEpsilon;
            const bool starts = item.rect.top() < cut - kEpsilon;
            const bool clipped = starts && !fits;
            if (clipped && item.kind == PageItem::Kind::Text) {
                const double below = item.rect.bottom() - cut;
                if (PageItem more = splitText(item, cut); !more.text.isEmpty()) {
                    // The carried lines may need more height than the item had below the cut, and
                    // everything below that point in the rest moves down by the difference. For
                    // example, 6 mm of lines where 4 mm lay below gives a push of 2 mm.
                    pushes.emplace_back(below, std::max(0.0, more.rect.height() - below));
                    rest.items.push_back(std::move(more));
                }
            }
            if (fits || starts) {
                if (clipped)
                    item.rect.setBottom(cut);
                moveText(band, i, part, part.items.size());
                part.items.push_back(item);
            } else {
                // Items wholly below the cut move up by the cut into the rest's own coordinates.
                item.rect.translate(0, -cut);
                moveText(band, i, rest, rest.items.size());
                rest.items.push_back(item);
            }
        }
        // Texts side by side push what lies below them once, by the most any of them needs.
        double most = 0;
        // Each item of the rest moves down by the largest push that starts above it. The carried
        // texts sit at top 0, above every push, so they stay put.
        for (PageItem& item : rest.items) {
            double by = 0;
            for (const auto& [below, push] : pushes)
                if (item.rect.top() >= below - kEpsilon)
                    by = std::max(by, push);
            item.rect.translate(0, by);
        }
        for (const auto& [below, push] : pushes)
            most = std::max(most, push);
        // The rest grows by the largest push.
        rest.height += most;
        band = std::move(rest);
        return part;
    }

    // The lines of a text that do not fit above `cut` go on as a text of their own at the top of
    // what follows; the text keeps the lines that fit. Empty when every line fits.
    static PageItem splitText(PageItem& item, double cut)
    {
        // Lays the text out again at its width to find which whole lines end above the cut,
        // comparing in layout units.
        const auto layout = layoutText(item.text, item.font, item.rect.width(), item.wordWrap);
        const double room = mmToLayout(cut - item.rect.top());
        int kept = 0;
        while (kept < layout->lineCount()) {
            const QTextLine line = layout->lineAt(kept);
            if (line.y() + line.height() > room + 1e-3)
                break;
            ++kept;
        }
        if (kept == layout->lineCount())
            return {};
        // The text is split at the first character of the first line that does not fit. The
        // carried text's height is the item's height minus the height of the lines kept.
        const int at = layout->lineAt(kept).textStart();
        PageItem more = item;
        more.text = item.text.mid(at);
        item.text = item.text.left(at);
        const double shown = layoutToMm(layout->lineAt(kept).y());
        more.rect.moveTop(0);
        more.rect.setHeight(std::max(0.0, item.rect.height() - shown));
        return more;
    }

    static void moveText(const LaidBand& from, size_t index, LaidBand& to, size_t newIndex)
    {
        for (const PageText& t : from.pageTexts)
            if (t.item == index)
                to.pageTexts.push_back({newIndex, t.text, t.format});
    }

    void fillPageNumbers()
    {
        const int total = int(m_pages.size());
        for (const PendingPageText& pending : m_pageTexts) {
            const int page = pending.page;
            const NameResolver resolve = [&](const QString& name) -> QVariant {
                if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
                    return page + 1;
                if (name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
                    return total;
                throw ReportError(
                    QStringLiteral("A text with the page number may name no other value: '%1'").arg(name));
            };
            // Each page-number text is expanded from its kept source, with Page counted from 1 and
            // TotalPages the page count; any other name makes the whole pagination throw.
            m_pages[size_t(page)].items[pending.item].text =
                expandText(pending.text.text, pending.text.format, m_frame.currencySymbol, resolve);
        }
    }

    struct PendingPageText
    {
        int page;
        size_t item;
        PageText text;
    };

    // Held by reference, so the frame passed to the constructor must outlive run.
    const PageFrame& m_frame;
    std::vector<OutlineEntry>* m_outline;
    std::vector<Page> m_pages;
    std::vector<PendingPageText> m_pageTexts;
    // m_y is where the next band goes on the current page, and m_bodyTop is where the body starts
    // below the header.
    double m_top = 0, m_bottom = 0, m_usable = 0, m_y = 0, m_bodyTop = 0;
};

} // namespace

std::vector<Page> paginate(const BandStream& stream, const PageFrame& frame, std::vector<OutlineEntry>* outline)
{
    return Paginator(frame, outline).run(stream);
}

} // namespace tk::report
