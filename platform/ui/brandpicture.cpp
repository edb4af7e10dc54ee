/*
 * Paints a new pixmap with a two-colour gradient from its top-left to its bottom-right corner,
 * then writes the product name in bold at its bottom right, 8 pixels in and raised by freeBottom.
 */
#include "platform/ui/brandpicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace tk::ui {

QPixmap brandPicture(QSize size, const QString& productName, int freeBottom)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0.0, QColor(0xF4, 0xF8, 0xFE));
    gradient.setColorAt(1.0, QColor(0x9D, 0xBC, 0xE8));
    painter.fillRect(picture.rect(), gradient);

    QFont font = painter.font();
    font.setBold(true);
    // A sixth of the height, never under 12 pixels: a 300-pixel-high picture gets a 50-pixel font.
    font.setPixelSize(qMax(12, size.height() / 6));
    painter.setFont(font);
    painter.setPen(QColor(0x1F, 0x4E, 0x96));
    painter.drawText(picture.rect().adjusted(8, 8, -8, -8 - freeBottom), Qt::AlignRight | Qt::AlignBottom, productName);
    return picture;
}

} // namespace tk::ui
