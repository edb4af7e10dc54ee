/*
 * Brings this process's windows forward: the owner's top-level window is restored, shown, raised
 * and activated, then every other visible parentless window or dialog is only raised.
 */
#include "shared/bringforward.h"

#include <QApplication>
#include <QWidget>

namespace tk::shared {

void bringInstanceForward(WId ownerWindow)
{
    // A zero handle, or one that names no widget in this process, leaves no owner, and the other
    // windows are still raised.
    QWidget* owner = ownerWindow ? QWidget::find(ownerWindow) : nullptr;
    if (owner) {
        owner = owner->window();
        if (owner->isMinimized())
            owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
        owner->show();
        owner->raise();
        owner->activateWindow();
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == owner || !window->isVisible() || window->parentWidget())
            continue;
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        window->raise();
    }
}

} // namespace tk::shared
