/*
 * Gives each picture of the main window a standard icon of the application's current Qt style, so
 * no image files are needed. The two list functions return icons in the order that picture columns
 * index them.
 */
#include "client/mainwindow/pictures.h"

#include <QApplication>
#include <QStyle>

namespace tk::client {

namespace {

// The style is asked on every call, so the icon follows the style in use at that moment.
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

QList<QIcon> Pictures::ativado()
{
    // Index 0 is the apply icon and index 1 the cancel icon.
    return {standard(QStyle::SP_DialogApplyButton), standard(QStyle::SP_DialogCancelButton)};
}

QList<QIcon> Pictures::priority()
{
    // Three arrows, indexed 0 to 2 by the priority column's entries.
    return {standard(QStyle::SP_ArrowRight), standard(QStyle::SP_ArrowUp), standard(QStyle::SP_ArrowDown)};
}

} // namespace tk::client
