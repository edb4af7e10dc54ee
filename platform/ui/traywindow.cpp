/*
 * Implements TrayMinimizer, which hides a window behind a QSystemTrayIcon and brings it back. It
 * also keeps a replaceable probe for whether a notification area exists. minimizeToTray and the
 * event filter consult hasNotificationArea, and fall back to plain minimising when there is none.
 * The window is held in a QPointer, so minimizeToTray and restore return early once it is
 * destroyed. The minimiser is the window's child and is deleted with it.
 */
#include "platform/ui/traywindow.h"

#include "platform/ui/guard.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace tk::ui {

namespace {

std::function<bool()>& notificationAreaProbe()
{
    // A function-local static exists on first use, whatever the static initialisation order. It
    // stays empty until set.
    static std::function<bool()> probe;
    return probe;
}

} // namespace

void setNotificationAreaProbe(std::function<bool()> probe) { notificationAreaProbe() = std::move(probe); }

bool hasNotificationArea()
{
    // With no probe set, Qt's own answer is used.
    return notificationAreaProbe() ? notificationAreaProbe()() : QSystemTrayIcon::isSystemTrayAvailable();
}

TrayMinimizer::TrayMinimizer(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    m_icon = new QSystemTrayIcon(this);
    QIcon icon = window->windowIcon();
    // A tray icon needs a picture: the window's own icon when it has one, else a standard one.
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    m_icon->setIcon(icon);
    m_icon->setToolTip(window->windowTitle());
    connect(m_icon, &QSystemTrayIcon::activated, this,
            guarded(this, &TrayMinimizer::onActivated, "TrayMinimizer::onActivated"));
    window->installEventFilter(this);
}

void TrayMinimizer::minimizeToTray()
{
    if (!m_window)
        return;
    // With no tray, the window is minimised instead of hidden, so it stays reachable.
    if (!hasNotificationArea()) {
        m_window->showMinimized();
        return;
    }
    // Refreshed because the title may have changed since construction.
    m_icon->setToolTip(m_window->windowTitle());
    m_icon->show();
    m_window->hide();
}

void TrayMinimizer::restore()
{
    if (!m_window)
        return;
    m_icon->hide();
    // Clears only the minimised bit, so maximised or full-screen state survives.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    emit restored();
}

bool TrayMinimizer::isInTray() const { return m_icon->isVisible() && m_window && !m_window->isVisible(); }

bool TrayMinimizer::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only after setMinimizeGoesToTray(true), and only on this window's own minimise.
    if (m_minimizeGoesToTray && watched == m_window && event->type() == QEvent::WindowStateChange
        && m_window->isMinimized() && hasNotificationArea()) {
        // Hiding inside the state change confuses some window managers; do it right after.
        QTimer::singleShot(0, this, guarded([this] { minimizeToTray(); }, "TrayMinimizer"));
    }
    // The event is never consumed; the window still handles its state change.
    return QObject::eventFilter(watched, event);
}

void TrayMinimizer::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        restore();
}

} // namespace tk::ui
