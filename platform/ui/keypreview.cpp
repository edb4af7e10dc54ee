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
    // The application shows a key to its filters once more at the same widget, straight after this
    // one, when a filter was installed while it went round (by a form the key opened).
    const bool shownAgain = event == m_handledEvent && watched == m_handledAt;
    m_handledEvent = nullptr;
    m_handledAt = nullptr;
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_form)
        return false;
    // A key goes to its widget first (the focused control, or the one a test sends it to) and then,
    // while ignored, up through its parents; the form looks at it once, on its way to the first.
    auto* widget = static_cast<QWidget*>(watched);
    const bool passedOn = event == m_lastEvent && m_lastWidget && widget == m_lastWidget->parentWidget();
    remember(event, widget);
    if (shownAgain || passedOn || widget->window() != m_form)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // A key held down runs its command once; the repeats the keyboard sends go to the control alone.
    if (key.isAutoRepeat())
        return false;
    const QPointer<KeyPreview> alive(this);
    bool taken = false;
    runGuarded([&] { taken = m_handler(key); }, QStringLiteral("%1 key preview").arg(m_form->objectName()));
    if (!alive)
        return taken;
    // The handler may have shown a form or a question, whose keys came through here meanwhile; this
    // key still goes on to the parents of its widget and must be known there as the one looked at.
    remember(event, widget);
    m_handledEvent = event;
    m_handledAt = widget;
    return taken;
}

void KeyPreview::remember(const QEvent* event, QWidget* widget)
{
    m_lastEvent = event;
    m_lastWidget = widget;
}

} // namespace tk::ui
