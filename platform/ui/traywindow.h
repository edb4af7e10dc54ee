#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QWidget;

#include <functional>

namespace tk::ui {

// Whether the desktop has a notification area (the desktop's own answer unless replaced, by a test
// that stands in for a desktop); an empty probe restores the desktop's.
void setNotificationAreaProbe(std::function<bool()> probe);
bool hasNotificationArea();

// Minimises a main window to the notification area: the window hides behind a tray icon and comes
// back when the user clicks the icon. Where the desktop has no notification area the window is
// only minimised, so the user can still reach it.
class TrayMinimizer : public QObject
{
    Q_OBJECT
public:
    explicit TrayMinimizer(QWidget* window);

    void minimizeToTray();
    // Shows the window again in its normal state and brings it to the front.
    void restore();

    // When on, the window's own minimise goes to the notification area as well.
    void setMinimizeGoesToTray(bool on) { m_minimizeGoesToTray = on; }

    bool isInTray() const;
    QSystemTrayIcon* trayIcon() const { return m_icon; }

signals:
    void restored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QPointer<QWidget> m_window;
    QSystemTrayIcon* m_icon = nullptr;
    bool m_minimizeGoesToTray = false;
};

} // namespace tk::ui
