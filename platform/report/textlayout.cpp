/*
 * Lays text out with QTextLayout on a 1×1 image set to the fixed layout resolution, so line breaks
 * and heights come out in layout units and do not depend on the screen or printer. textHeight and
 * drawText both go through layoutText. Measuring and drawing therefore break a text into the same
 * lines. drawText then scales the painter from millimetres to layout units and draws each line
 * aligned within the rectangle.
 */
#include "platform/report/textlayout.h"

#include <QImage>
#include <QPainter>
#include <QTextLine>

namespace tk::report {

namespace {

// The image is created once, on the first call, and shared. Only its resolution is used: 1200 /
// 25.4 × 1000 gives about 47244 dots per metre.
QPaintDevice* layoutDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kLayoutDpi / kMmPerInch * 1000);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

} // namespace

QFont qFont(const TextFont& font)
{
    QFont f(font.family);
    // A size of zero or less falls back to 10 points.
    f.setPointSizeF(font.pointSize > 0 ? font.pointSize : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // No hinting and no kerning, so glyph widths do not shift with the device's pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

std::unique_ptr<QTextLayout> layoutText(const QString& text, const TextFont& font, double widthMm, bool wordWrap)
{
    QString shown = text;
    // Each "\n" is turned into a Unicode line separator, which QTextLayout treats as a forced line
    // break.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(shown, qFont(font), layoutDevice());
    QTextOption option;
    // A word wider than the box is broken inside itself rather than left to overflow.
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const double width = mmToLayout(widthMm);
    double y = 0;
    layout->beginLayout();
    // Lines are stacked with no extra spacing, so y ends as the text's total height.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

double textHeight(const QString& text, const TextFont& font, double widthMm, bool wordWrap)
{
    if (text.isEmpty())
        return 0;
    auto layout = layoutText(text, font, widthMm, wordWrap);
    const int n = layout->lineCount();
    if (n == 0)
        return 0;
    const QTextLine last = layout->lineAt(n - 1);
    // The height is the bottom of the last line, converted to millimetres.
    return layoutToMm(last.y() + last.height());
}

void drawText(QPainter& painter, const QString& text, const TextFont& font, const QRectF& rect, Qt::Alignment align,
              bool wordWrap, const QColor& color)
{
    if (text.isEmpty())
        return;
    auto layout = layoutText(text, font, rect.width(), wordWrap);
    const double width = mmToLayout(rect.width());
    double textHeightUnits = 0;
    if (layout->lineCount() > 0) {
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        textHeightUnits = last.y() + last.height();
    }
    double top = 0;
    const double height = mmToLayout(rect.height());
    // Alignment moves the whole block. If the text is taller than the rectangle, top goes
    // negative, and the clip then cuts the overflow at the top (bottom alignment) or at both ends
    // (centred).
    if (align & Qt::AlignBottom)
        top = height - textHeightUnits;
    else if (align & Qt::AlignVCenter)
        top = (height - textHeightUnits) / 2;

    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    // After the translate, one unit is 1 mm. Scaling by 25.4/1200 makes one unit one layout unit,
    // matching the line positions set by layoutText.
    painter.scale(kMmPerInch / kLayoutDpi, kMmPerInch / kLayoutDpi);
    painter.setPen(color);
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        double x = 0;
        // Each line is aligned on its own, by its natural width.
        if (align & Qt::AlignRight)
            x = width - line.naturalTextWidth();
        else if (align & Qt::AlignHCenter)
            x = (width - line.naturalTextWidth()) / 2;
        line.draw(&painter, QPointF(x, top));
    }
    painter.restore();
}

} // namespace tk::report
