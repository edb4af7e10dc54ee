/*
 * Centres windows by moving each so that its own centre meets the target area's centre.
 */
#include "platform/ui/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tk::ui {

void centreOnScreen(QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

void centreOver(QWidget& dialog, const QWidget& owner)
{
    // The owner's frame, title bar included, sets the middle.
    dialog.move(owner.frameGeometry().center() - dialog.rect().center());
}

} // namespace tk::ui
