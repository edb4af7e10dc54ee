/*
 * Cuts a page into horizontal strips from top to bottom. A line strip holds texts and check boxes
 * whose tops lie within 1.5 mm of the first one's top. A rule strip ends at a horizontal rule's
 * top. Gap strips fill the space between them and are cut again at every top and bottom of a fill
 * or box. Each strip is then given the smallest such box that spans its height and holds its
 * items, if there is one. lineHeight measures a font once per thread, and line strips are never
 * lower than it.
 */
#include "platform/report/exports/rtfslices.h"
#include "platform/report/textlayout.h"

#include <QHash>
#include <algorithm>

namespace tk::report {

namespace {

// Measured from the line's first item: an item 1.4 mm below it joins the line, while one 1.6 mm
// below starts a new one.
constexpr double kSameLine = 1.5; // mm between the tops of items read as one line
constexpr double kRuleHeight = 1; // mm of the strip that holds a rule at its foot
constexpr double kEpsilon = 0.05;

bool isHorizontalRule(const PageItem& item)
{
    // A square line counts as horizontal. Vertical lines are neither inline items nor rules and so
    // make no strip.
    return item.kind == PageItem::Kind::Line && item.rect.width() >= item.rect.height();
}

bool isDecor(const PageItem& item)
{
    if (item.kind == PageItem::Kind::Rect)
        return true;
    // A text with a fill or frame is decor, and it can also be an inline item of a line.
    return item.kind == PageItem::Kind::Text && (item.background.isValid() || item.frame != int(FrameLine::None));
}

// A text placed in room for more than one line that needs more than one.
bool grows(const PageItem& item)
{
    if (item.kind != PageItem::Kind::Text || !item.wordWrap)
        return false;
    const double line = lineHeight(item.font);
    // For example, with a 5 mm line the box must be at least 9.5 mm tall and the text must measure
    // over 7.5 mm.
    return item.rect.height() >= 1.9 * line
        && textHeight(item.text, item.font, item.rect.width(), item.wordWrap) > 1.5 * line;
}

// Gaps, parted wherever a box or fill begins or ends, so that each strip lies wholly in or out of it.
void addGaps(std::vector<Slice>& slices, double from, double to, const std::vector<double>& edges)
{
    // For example, from 10 to 30 with edges {5, 15, 25, 40} gives gaps 10–15, 15–25 and 25–30.
    // Edges within 0.05 mm of from are skipped, and no gap is made when from is within 0.05 mm of
    // to.
    double at = from;
    auto cut = std::upper_bound(edges.begin(), edges.end(), from + kEpsilon);
    for (; at < to - kEpsilon; ++cut) {
        const double end = cut != edges.end() && *cut < to - kEpsilon ? *cut : to;
        slices.push_back({Slice::Kind::Gap, at, end - at, {}, false, nullptr});
        at = end;
        if (cut == edges.end())
            break;
    }
}

// A paragraph has one width: a box or fill narrower than what its strip holds cannot be its own.
bool holds(const QRectF& r, const Slice& s)
{
    // The box must cover the strip's full height within 0.05 mm. A gap has no items, so any box
    // that covers its height holds it.
    if (r.top() > s.top + kEpsilon || r.bottom() < s.top + s.height - kEpsilon)
        return false;
    return std::all_of(s.items.begin(), s.items.end(), [&](const PageItem* item) {
        return item->rect.left() >= r.left() - kEpsilon && item->rect.right() <= r.right() + kEpsilon;
    });
}

const PageItem* innermost(const std::vector<const PageItem*>& decors, const Slice& s)
{
    const PageItem* best = nullptr;
    for (const PageItem* d : decors) {
        const QRectF& r = d->rect;
        if (!holds(r, s))
            continue;
        // When areas are equal, the first decor in page order is kept.
        if (!best || r.width() * r.height() < best->rect.width() * best->rect.height())
            best = d;
    }
    return best;
}

} // namespace

double lineHeight(const TextFont& font)
{
    // thread_local avoids any locking. The key is built from family, size, bold and italic.
    // Measuring "Xg" unwrapped in 1000 mm takes in both cap height and descender on exactly one
    // line.
    thread_local QHash<QString, double> heights;
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(font.family).arg(font.pointSize).arg(font.bold).arg(font.italic);
    auto it = heights.constFind(key);
    if (it == heights.constEnd())
        it = heights.insert(key, textHeight(QStringLiteral("Xg"), font, 1000, false));
    return *it;
}

std::vector<Slice> pageSlices(const Page& page)
{
    std::vector<const PageItem*> inline_, rules, decors;
    for (const PageItem& item : page.items) {
        // Empty texts make no line strip, though a filled or framed one still counts as decor.
        if ((item.kind == PageItem::Kind::Text && !item.text.isEmpty()) || item.kind == PageItem::Kind::CheckBox)
            inline_.push_back(&item);
        else if (isHorizontalRule(item))
            rules.push_back(&item);
        if (isDecor(item))
            decors.push_back(&item);
    }
    const auto byPlace = [](const PageItem* a, const PageItem* b) {
        return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
    };
    std::stable_sort(inline_.begin(), inline_.end(), byPlace);
    std::stable_sort(rules.begin(), rules.end(), byPlace);

    // Lines and rules in the order of their tops; each rule strip ends where its rule lies.
    std::vector<Slice> events;
    // Items come sorted by top, and each joins the previous line while its top is within kSameLine
    // of that line's top. The line's height grows to reach its lowest bottom.
    for (const PageItem* item : inline_) {
        if (!events.empty() && events.back().kind == Slice::Kind::Line
            && item->rect.top() < events.back().top + kSameLine) {
            Slice& line = events.back();
            line.items.push_back(item);
            line.height = std::max(line.height, item->rect.bottom() - line.top);
        } else {
            events.push_back({Slice::Kind::Line, item->rect.top(), item->rect.height(), {item}, false, nullptr});
        }
    }
    for (const PageItem* rule : rules) {
        // The strip reaches 1 mm above the rule, and it is clamped at the top of the page.
        const double top = std::max(0.0, rule->rect.top() - kRuleHeight);
        events.push_back({Slice::Kind::Rule, top, kRuleHeight, {rule}, false, nullptr});
    }
    // The sort is stable, so at equal tops lines stay ahead of rules, because lines were pushed
    // first.
    std::stable_sort(events.begin(), events.end(), [](const Slice& a, const Slice& b) { return a.top < b.top; });

    std::vector<double> edges;
    for (const PageItem* d : decors) {
        edges.push_back(d->rect.top());
        edges.push_back(d->rect.bottom());
    }
    std::sort(edges.begin(), edges.end());

    std::vector<Slice> slices;
    double cursor = 0;
    for (Slice& e : events) {
        if (e.kind == Slice::Kind::Line) {
            std::sort(e.items.begin(), e.items.end(),
                      [](const PageItem* a, const PageItem* b) { return a->rect.left() < b->rect.left(); });
            for (const PageItem* item : e.items) {
                // A line grows if any of its items grows. Its height is raised to at least the
                // line height of every text font on it.
                e.grows = e.grows || grows(*item);
                if (item->kind == PageItem::Kind::Text)
                    e.height = std::max(e.height, lineHeight(item->font));
            }
        }
        // Rules whose strips start within 0.05 mm of each other share one slice.
        if (!slices.empty() && e.kind == Slice::Kind::Rule && slices.back().kind == Slice::Kind::Rule
            && e.top < slices.back().top + kEpsilon) {
            slices.back().items.push_back(e.items.front());
            continue;
        }
        addGaps(slices, cursor, e.top, edges);
        // An event that starts inside the previous slice is pushed down to the cursor, so slices
        // never overlap. For example, a line with top 19 after a slice ending at 20 starts at 20.
        e.top = std::max(e.top, cursor);
        if (e.kind == Slice::Kind::Rule)
            e.height = std::max(0.4, e.items.front()->rect.top() - e.top);
        cursor = e.top + e.height;
        slices.push_back(std::move(e));
    }
    // A box that closes below the last line closes the page.
    double bottom = cursor;
    // Decor bottoms are clamped to the page, so trailing gaps never run past its foot.
    for (const PageItem* d : decors)
        bottom = std::max(bottom, std::min(d->rect.bottom(), page.size.height()));
    addGaps(slices, cursor, bottom, edges);

    for (Slice& s : slices)
        s.decor = innermost(decors, s);
    return slices;
}

} // namespace tk::report
