#include "platform/ui/modal.h"

#include <QDialog>
#include <QPointer>

namespace tk::ui {

namespace {

ModalHandler& handler()
{
    static ModalHandler current;
    return current;
}

} // namespace

int runModal(QDialog& dialog)
{
    // A copy, so that the handler may replace itself while a dialog is up.
    const ModalHandler current = handler();
    if (!current)
        return dialog.exec();

    QPointer<QDialog> guard(&dialog);
    dialog.setResult(QDialog::Rejected);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    current(dialog);
    if (!guard)
        return QDialog::Rejected;
    // A handler that leaves the dialog up has cancelled it, as the window's close button would.
    if (dialog.isVisible())
        dialog.reject();
    return guard ? dialog.result() : int(QDialog::Rejected);
}

ModalHandler setModalHandler(ModalHandler replacement)
{
    ModalHandler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

} // namespace tk::ui
