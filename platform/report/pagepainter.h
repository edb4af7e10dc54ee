#pragma once

#include "platform/report/pagemodel.h"

#include <QPageLayout>

class QPainter;

namespace tk::report {

// Draws a prepared page; the painter's unit must be 1 mm (see scaleToMm). Preview, printing, PDF
// and pictures all draw through here, so they show the same pages.
void paintPage(QPainter& painter, const Page& page, bool withBackground = true);

// Sets a painter on a device of `dpi` dots per inch to draw in millimetres.
void scaleToMm(QPainter& painter, double dpi);

// The pixel size of a page drawn at `dpi` (794 x 1123 for A4 at 96 dpi).
QSize pagePixels(const Page& page, double dpi);

// The paper a page goes to: its size and orientation, without margins (the page holds its own).
QPageLayout pageLayout(const Page& page);

// A picture of a page on white.
QImage pageImage(const Page& page, double dpi);

} // namespace tk::report
