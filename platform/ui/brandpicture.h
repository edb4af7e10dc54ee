#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tk::ui {

// The programs' picture for the splash window and the About box: the product name on a blue
// gradient, drawn at the given size (the programs carry no image files).
QPixmap brandPicture(QSize size, const QString& productName);

} // namespace tk::ui
