#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tk::ui {

// The programs' picture for the splash window and the About box: the product name on a blue
// gradient, drawn at the given size (the programs carry no image files). The name keeps above a band
// of freeBottom pixels, which a window may write on.
QPixmap brandPicture(QSize size, const QString& productName, int freeBottom = 0);

} // namespace tk::ui
