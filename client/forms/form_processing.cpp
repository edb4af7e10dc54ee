/*
 * Keeps at most one wait window behind a guarded pointer. A repeated show reuses that window, and
 * a close with no window open does nothing.
 */
#include "client/forms/form_processing.h"

#include <QPointer>

namespace tk::client {

namespace {

QPointer<TForm_processing>& current()
{
    static QPointer<TForm_processing> window;
    return window;
}

} // namespace

TForm_processing::TForm_processing(QWidget* over)
    : ProcessingWindow(over)
{
    setObjectName(QStringLiteral("Form_processing"));
}

TForm_processing* TForm_processing::instance() { return current(); }

void ShowProcessing(bool show, QWidget* over)
{
    QPointer<TForm_processing>& window = current();
    if (show) {
        if (!window)
            window = new TForm_processing(over);
        window->showNow();
    } else if (window) {
        window->close();
        // Deleting the window sets the guarded pointer to null, so instance() returns null
        // afterwards.
        delete window.data();
    }
}

} // namespace tk::client
