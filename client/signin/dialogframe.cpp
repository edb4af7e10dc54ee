/*
 * Prepares a sign-in dialog frame. It sets the window buttons and makes Enter click okButton from
 * any widget. It sizes the dialog to its contents, no smaller than the design size, then fixes
 * that size and centres it.
 */
#include "client/signin/dialogframe.h"

#include "platform/ui/keypreview.h"

#include "platform/ui/placement.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace tk::client {

void setUpSignInDialog(QDialog& dialog, const QSize& designSize, bool minimizeButton, QAbstractButton& okButton)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    dialog.setWindowFlags(flags);
    // Enter belongs to the key preview alone: no button takes it for itself.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    new tk::ui::KeyPreview(dialog, [&okButton](const QKeyEvent& key) {
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            return false;
        okButton.click();
        return true;
    });
    dialog.adjustSize();
    // For example, a 180×140 size hint against a 194×130 design size gives 194×140.
    dialog.setFixedSize(dialog.sizeHint().expandedTo(designSize));
    tk::ui::centreOnScreen(dialog);
}

} // namespace tk::client
