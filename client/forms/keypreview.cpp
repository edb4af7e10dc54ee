#include "client/forms/keypreview.h"

#include "platform/ui/guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tk::client {

KeyPreview::KeyPreview(QWidget& form, Handler handler)
    : QObject(&form)
    , m_form(&form)
    , m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_form)
        return false;
    // A key goes to the focused control first and then, while ignored, up through its parents; the
    // form looks at it once, on its way to the first of them.
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    const bool focusInForm = focus && focus->window() == m_form;
    const bool first = focusInForm ? widget == focus : widget == m_form;
    if (!first || widget->window() != m_form)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    bool taken = false;
    tk::ui::runGuarded([&] { taken = m_handler(key); }, QStringLiteral("%1 key preview").arg(m_form->objectName()));
    return taken;
}

} // namespace tk::client
