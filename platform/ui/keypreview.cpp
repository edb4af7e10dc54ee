#include "platform/ui/keypreview.h"

#include "platform/ui/guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tk::ui {

KeyPreview::KeyPreview(QWidget& form, Handler handler)
    : QObject(&form)
    , m_form(&form)
    , m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() { qApp->removeEventFilter(this); }

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_form)
        return false;
    // A key goes to its widget first (the focused control, or the one a test sends it to) and then,
    // while ignored, up through its parents; the form looks at it once, on its way to the first.
    auto* widget = static_cast<QWidget*>(watched);
    const bool passedOn = event == m_lastEvent && m_lastWidget && widget == m_lastWidget->parentWidget();
    m_lastEvent = event;
    m_lastWidget = widget;
    if (passedOn || widget->window() != m_form)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    bool taken = false;
    runGuarded([&] { taken = m_handler(key); }, QStringLiteral("%1 key preview").arg(m_form->objectName()));
    return taken;
}

} // namespace tk::ui
