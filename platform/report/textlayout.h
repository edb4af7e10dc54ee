#pragma once

#include "platform/report/definition.h"

#include <QFont>
#include <QTextLayout>
#include <memory>

class QPainter;

namespace tk::report {

// Text is laid out at one fixed resolution whatever the output, so that line breaks and heights are
// the same on screen, on paper, in every export and on every machine.
constexpr double kLayoutDpi = 1200;
constexpr double kMmPerInch = 25.4;
inline double mmToLayout(double mm) { return mm * kLayoutDpi / kMmPerInch; }
inline double layoutToMm(double units) { return units * kMmPerInch / kLayoutDpi; }

QFont qFont(const TextFont& font);

// The lines of a text broken into a width (mm); positions in layout units.
std::unique_ptr<QTextLayout> layoutText(const QString& text, const TextFont& font, double widthMm, bool wordWrap);

// The height in mm that a text needs in a width.
double textHeight(const QString& text, const TextFont& font, double widthMm, bool wordWrap);

// Draws a text into a rectangle (mm) on a painter whose unit is 1 mm, clipped to the rectangle.
void drawText(QPainter& painter, const QString& text, const TextFont& font, const QRectF& rect, Qt::Alignment align,
              bool wordWrap, const QColor& color);

} // namespace tk::report
