/*
 * Lays out one printed instance of a band. Each report object becomes a styled PageItem, texts are
 * expanded through the context's resolver, and stretching texts measure the height they need.
 * Objects that start below a growing text are then pushed down by that growth. Texts that mention
 * page numbers are left unexpanded and listed in pageTexts by item index, so they can be filled in
 * later. The band's height becomes the larger of its defined height and the lowest bottom of its
 * texts and non-stretching objects, and stretching boxes and rules are then extended down to that
 * height.
 */
#include "platform/report/bandlayout.h"
#include "platform/report/textlayout.h"
#include "platform/report/valueformat.h"

#include <algorithm>

namespace tk::report {

namespace {

PageItem::Kind itemKind(const ReportObject& o)
{
    switch (o.kind) {
    case ObjectKind::Text: return PageItem::Kind::Text;
    case ObjectKind::Picture: return PageItem::Kind::Picture;
    case ObjectKind::Rule: return PageItem::Kind::Line;
    case ObjectKind::Box: return PageItem::Kind::Rect;
    case ObjectKind::CheckBox: return PageItem::Kind::CheckBox;
    }
    // Fallback for a value outside the listed enumerators.
    return PageItem::Kind::Text;
}

PageItem styled(const ReportObject& o, const LayoutContext& c)
{
    PageItem item;
    item.kind = itemKind(o);
    item.rect = o.rect;
    item.color = o.color;
    item.background = o.background;
    // A named style replaces the object's colour and font, but replaces its background only when
    // the object has none. An explicit font on the object still wins over the style's font.
    if (!o.style.isEmpty() && c.styles && c.styles->contains(o.style)) {
        const Style& s = c.styles->value(o.style);
        item.font = s.font;
        item.color = s.color;
        if (!o.background.isValid())
            item.background = s.background;
    }
    if (o.hasFont)
        item.font = o.font;
    item.align = o.align;
    item.wordWrap = o.wordWrap;
    item.frame = o.frame;
    item.lineWidth = o.lineWidth;
    item.rule = o.rule;
    return item;
}

QImage pictureOf(const QVariant& value)
{
    const QByteArray bytes = value.toByteArray();
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes); // anything that is not an image prints as an empty place
    return image;
}

} // namespace

LaidBand layoutBand(const Band& band, const LayoutContext& c)
{
    LaidBand out;
    const auto& objects = band.objects;
    // growth[i] is how far object i grows beyond its defined height; only stretching texts get a
    // nonzero value.
    std::vector<double> growth(objects.size(), 0.0);
    out.items.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const ReportObject& o = objects[i];
        PageItem item = styled(o, c);
        switch (o.kind) {
        case ObjectKind::Text:
            if (refersToPages(o.text)) {
                // The item keeps an empty text for now. Index i matches its position in items
                // because every object pushes exactly one item.
                out.pageTexts.push_back({i, o.text, o.format});
            } else {
                QVariant single;
                item.text = expandText(o.text, o.format, c.currencySymbol, c.resolve, &single);
                // The shown value is formatted from the single value that expandText reports
                // through its last argument.
                item.value = shownValue(single, o.format, c.currencySymbol);
                if (o.stretch) {
                    const double need = textHeight(item.text, item.font, o.rect.width(), o.wordWrap);
                    // A text that needs 14 mm in a 10 mm rect grows by 4; a text that fits grows
                    // by 0.
                    growth[i] = std::max(0.0, need - o.rect.height());
                }
            }
            break;
        case ObjectKind::Picture: item.picture = pictureOf(c.resolve(o.field)); break;
        case ObjectKind::CheckBox: item.checked = c.resolve(o.field).toBool(); break;
        case ObjectKind::Rule:
        case ObjectKind::Box: break;
        }
        out.items.push_back(std::move(item));
    }

    // Whatever starts below a growing text moves down by as much as that text (and what pushed it) grew.
    std::vector<size_t> order(objects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A stable sort keeps definition order among objects that share a top.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return objects[a].rect.top() < objects[b].rect.top(); });
    std::vector<double> shift(objects.size(), 0.0);
    for (size_t a = 0; a < order.size(); ++a) {
        const size_t i = order[a];
        for (size_t b = 0; b < a; ++b) {
            const size_t s = order[b];
            // Each earlier growing object that ends at or above this object's top, within a tiny
            // tolerance, pushes it; taking the maximum chains the shifts. Example: A at 0–10 grows
            // 5 and B at 10–20 grows 3, so B shifts 5 and C at 20 shifts max(5, 5+3) = 8.
            if (growth[s] > 0 && objects[s].rect.bottom() <= objects[i].rect.top() + 1e-9)
                shift[i] = std::max(shift[i], shift[s] + growth[s]);
        }
    }
    out.height = std::max(0.0, band.height);
    for (size_t i = 0; i < objects.size(); ++i) {
        QRectF& r = out.items[i].rect;
        r.translate(0, shift[i]);
        r.setHeight(r.height() + growth[i]);
        // Stretching boxes and rules do not count toward the height, so reaching to the bottom
        // cannot by itself make the band grow.
        if (!objects[i].stretch || objects[i].kind == ObjectKind::Text)
            out.height = std::max(out.height, r.bottom());
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const ReportObject& o = objects[i];
        if (o.stretch && o.kind != ObjectKind::Text)
            out.items[i].rect.setBottom(std::max(out.items[i].rect.bottom(), out.height));
    }
    return out;
}

} // namespace tk::report
