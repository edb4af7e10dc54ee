#pragma once

#include <QIcon>
#include <QList>

namespace tk::client {

// The pictures of the client's windows: the main window's status bar, menus, toolbar and list columns,
// and the active-or-not pictures of the lists. Drawn from the style's own icons; the program carries
// no image files.
struct Pictures
{
    static QIcon orderCount();
    static QIcon user();
    static QIcon band();
    static QIcon refresh();
    static QIcon exit();
    static QIcon help();
    static QIcon about();
    static QIcon connection();
    static QIcon minimizeToTray();
    // The toolbar's buttons.
    static QIcon newOrder();
    static QIcon editOrder();
    static QIcon deleteOrder();
    static QIcon search();
    // The work-order list's column headers.
    static QIcon numberColumn();
    static QIcon dateColumn();
    static QIcon textColumn();
    static QIcon categoryColumn();
    static QIcon clientColumn();
    static QIcon scheduledColumn();
    static QIcon priorityColumn();
    // Scheduled: 0 yes, 1 no.
    static QList<QIcon> ativado();
    // Priority: 0 medium, 1 high, 2 low.
    static QList<QIcon> priority();
};

} // namespace tk::client
