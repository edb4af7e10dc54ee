#include "platform/ui/dialogkeys.h"

#include <QDialog>
#include <QKeyEvent>

namespace tk::ui {

namespace {

// Sees the keys that reach the dialog itself, which its controls have left to it.
class DialogKeyFilter : public QObject
{
public:
    DialogKeyFilter(QDialog& dialog, DialogKeys keys)
        : QObject(&dialog)
        , m_keys(keys)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != parent())
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape: return m_keys.testFlag(DialogKey::Escape);
        case Qt::Key_Return:
        case Qt::Key_Enter: return m_keys.testFlag(DialogKey::Enter);
        default: return false;
        }
    }

private:
    DialogKeys m_keys;
};

} // namespace

void ignoreDialogKeys(QDialog& dialog, DialogKeys keys) { new DialogKeyFilter(dialog, keys); }

} // namespace tk::ui
