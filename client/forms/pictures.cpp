/*
 * Gives each client picture one of the current application style's standard icons, looked up again
 * at every call. The two list functions return icons in index order, so a list can pick a picture
 * by a column's value.
 */
#include "client/forms/pictures.h"

#include <QApplication>
#include <QStyle>

namespace tk::client {

namespace {

// The style is asked at call time, so an icon follows whatever style is active when the picture is
// requested.
QIcon standard(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

} // namespace

QIcon Pictures::orderCount() { return standard(QStyle::SP_FileDialogDetailedView); }
QIcon Pictures::user() { return standard(QStyle::SP_DirHomeIcon); }
QIcon Pictures::band() { return standard(QStyle::SP_FileDialogContentsView); }
QIcon Pictures::refresh() { return standard(QStyle::SP_BrowserReload); }
QIcon Pictures::exit() { return standard(QStyle::SP_DialogCloseButton); }
QIcon Pictures::help() { return standard(QStyle::SP_DialogHelpButton); }
QIcon Pictures::about() { return standard(QStyle::SP_MessageBoxInformation); }
QIcon Pictures::connection() { return standard(QStyle::SP_DriveNetIcon); }
QIcon Pictures::minimizeToTray() { return standard(QStyle::SP_TitleBarMinButton); }
QIcon Pictures::newOrder() { return standard(QStyle::SP_FileIcon); }
QIcon Pictures::editOrder() { return standard(QStyle::SP_DialogOpenButton); }
QIcon Pictures::deleteOrder() { return standard(QStyle::SP_TrashIcon); }
// Uses the same standard icon as band(). In the same way, numberColumn() repeats newOrder(),
// clientColumn() repeats user() and textColumn() repeats orderCount().
QIcon Pictures::search() { return standard(QStyle::SP_FileDialogContentsView); }
QIcon Pictures::numberColumn() { return standard(QStyle::SP_FileIcon); }
QIcon Pictures::dateColumn() { return standard(QStyle::SP_FileDialogInfoView); }
QIcon Pictures::textColumn() { return standard(QStyle::SP_FileDialogDetailedView); }
QIcon Pictures::categoryColumn() { return standard(QStyle::SP_DirIcon); }
QIcon Pictures::clientColumn() { return standard(QStyle::SP_DirHomeIcon); }
QIcon Pictures::scheduledColumn() { return standard(QStyle::SP_DialogApplyButton); }
QIcon Pictures::priorityColumn() { return standard(QStyle::SP_ArrowUp); }

QList<QIcon> Pictures::ativado()
{
    // Index 0 is the yes picture and 1 the no picture. The yes icon is the same one
    // scheduledColumn() shows.
    return {standard(QStyle::SP_DialogApplyButton), standard(QStyle::SP_DialogCancelButton)};
}

QList<QIcon> Pictures::priority()
{
    // Index 0 is medium, 1 high and 2 low. The high arrow matches priorityColumn().
    return {standard(QStyle::SP_ArrowRight), standard(QStyle::SP_ArrowUp), standard(QStyle::SP_ArrowDown)};
}

} // namespace tk::client
