/*
 * Draws the items of a laid-out page with a QPainter whose unit is one millimetre, and works out
 * the pixel and paper sizes a page needs. paintPage walks the items in order and hands each one to
 * text, picture, rule or check-box drawing, then draws its frame lines over it. pageImage makes a
 * white image at a given dpi, scales the painter with scaleToMm and paints the page into it.
 */
#include "platform/report/pagepainter.h"
#include "platform/report/textlayout.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tk::report {

namespace {

// A page of A4 at 8 times the zoom of a screen, or at 2,400 dpi, is still smaller.
constexpr int kLargestPagePixels = 1 << 15;

// Each line takes the item's colour, or black when none is set. Its width is at least 0.05 mm, so
// a width of 0 never becomes Qt's one-pixel cosmetic pen and lines keep scaling with the page.
// Flat caps end each line exactly at its end points.
QPen linePen(const PageItem& item)
{
    QPen pen(item.color.isValid() ? item.color : QColor(Qt::black));
    pen.setWidthF(std::max(0.05, item.lineWidth));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawFrame(QPainter& p, const PageItem& item)
{
    // frame is a bit set of FrameLine values, and each set bit draws one edge of the rect, so
    // Left|Bottom draws an L.
    if (item.frame == int(FrameLine::None))
        return;
    const QRectF r = item.rect;
    p.setPen(linePen(item));
    if (item.frame & int(FrameLine::Left))
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frame & int(FrameLine::Top))
        p.drawLine(r.topLeft(), r.topRight());
    if (item.frame & int(FrameLine::Right))
        p.drawLine(r.topRight(), r.bottomRight());
    if (item.frame & int(FrameLine::Bottom))
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawRule(QPainter& p, const PageItem& item)
{
    const QRectF r = item.rect;
    // A rule runs along the rect's longer side, and a square rect counts as horizontal; the line
    // sits on the top edge, or on the left edge when vertical, not through the middle.
    const bool horizontal = r.width() >= r.height();
    // A double rule draws two lines a gap apart around that edge: lineWidth 0.25 gives a gap of
    // 0.5 and lines at -0.25 and +0.25 mm. A single rule has gap 0 and stops after one line at
    // offset 0.
    const double gap = item.rule == RuleStyle::Double ? std::max(0.3, item.lineWidth * 2) : 0;
    p.setPen(linePen(item));
    for (double offset : {-gap / 2, gap / 2}) {
        if (horizontal)
            p.drawLine(QPointF(r.left(), r.top() + offset), QPointF(r.right(), r.top() + offset));
        else
            p.drawLine(QPointF(r.left() + offset, r.top()), QPointF(r.left() + offset, r.bottom()));
        if (gap == 0)
            break;
    }
}

void drawCheckBox(QPainter& p, const PageItem& item)
{
    // The box is a square with the smaller side of the rect, set at its top left. The tick is
    // placed by fractions of that side, with a stroke of side/8, which is 0.5 mm for a 4 mm box.
    const double side = std::min(item.rect.width(), item.rect.height());
    const QRectF box(item.rect.topLeft(), QSizeF(side, side));
    QPen pen = linePen(item);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    if (item.checked) {
        pen.setWidthF(side / 8);
        p.setPen(pen);
        const QPointF tick[] = {{box.left() + side * 0.2, box.top() + side * 0.5},
                                {box.left() + side * 0.42, box.top() + side * 0.75},
                                {box.left() + side * 0.8, box.top() + side * 0.25}};
        p.drawPolyline(tick, 3);
    }
}

} // namespace

void scaleToMm(QPainter& painter, double dpi) { painter.scale(dpi / kMmPerInch, dpi / kMmPerInch); }

QSize pagePixels(const Page& page, double dpi)
{
    // A page of any size in memory still gives a size a picture or a widget can take.
    const auto pixels = [&](double mm) {
        // Converts millimetres to pixels, rounds, and holds the result between 1 and 32768: at 300
        // dpi a 210 mm width gives 2480.3, so 2480; a zero, negative or non-finite size gives 1.
        const double p = mm * dpi / kMmPerInch;
        return qIsFinite(p) ? int(std::clamp(std::round(p), 1.0, double(kLargestPagePixels))) : 1;
    };
    return QSize(pixels(page.size.width()), pixels(page.size.height()));
}

QPageLayout pageLayout(const Page& page)
{
    // Printers know their papers upright; a wide page is an upright paper turned.
    const QSizeF upright(std::min(page.size.width(), page.size.height()),
                         std::max(page.size.width(), page.size.height()));
    // A 297 x 210 page becomes 210 x 297 paper turned Landscape; a square page stays Portrait.
    const auto orientation = page.size.width() > page.size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter), orientation, QMarginsF());
}

QImage pageImage(const Page& page, double dpi)
{
    QImage image(pagePixels(page, dpi), QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre, so 300 dpi becomes 11811 and a saved picture
    // still knows its print size.
    const int dpm = qRound(dpi / kMmPerInch * 1000);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scaleToMm(painter, dpi);
    // Painted after the scale, so items given in millimetres land on the right pixels.
    paintPage(painter, page);
    return image;
}

void paintPage(QPainter& p, const Page& page, bool withBackground)
{
    for (const PageItem& item : page.items) {
        // Each item's background is filled just before its content, so it covers earlier items
        // lying beneath it; Line items never get a background, and callers can pass false to leave
        // all backgrounds out.
        if (withBackground && item.background.isValid() && item.kind != PageItem::Kind::Line)
            p.fillRect(item.rect, item.background);
        switch (item.kind) {
        case PageItem::Kind::Text:
            drawText(p, item.text, item.font, item.rect, item.align, item.wordWrap, item.color);
            break;
        case PageItem::Kind::Picture:
            if (!item.picture.isNull())
                p.drawImage(item.rect, item.picture);
            break;
        case PageItem::Kind::Line: drawRule(p, item); break;
        case PageItem::Kind::CheckBox: drawCheckBox(p, item); break;
        case PageItem::Kind::Rect: break;
        }
        // Frames are drawn after the content, so text or a picture never covers them.
        drawFrame(p, item);
    }
}

} // namespace tk::report
