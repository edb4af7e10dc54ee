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
    if (passedOn(event, widget) || shownAgain || widget->window() != m_form)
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
    m_handledEvent = event;
    m_handledAt = widget;
    return taken;
}

bool KeyPreview::passedOn(const QEvent* event, QWidget* widget)
{
    for (auto it = m_seen.rbegin(); it != m_seen.rend(); ++it) {
        if (it->event != event || !it->widget || widget != it->widget->parentWidget())
            continue;
        // The keys pressed inside a form this key opened (by this form's handler or by a control on
        // its way) are over once it goes on.
        m_seen.erase(it.base(), m_seen.end());
        m_seen.back().widget = widget;
        return true;
    }
    // A new key: one seen before at its address is over (two keys under way cannot share one), so
    // each loop of nested forms keeps one entry or so.
    std::erase_if(m_seen, [event](const Seen& s) { return s.event == event; });
    constexpr size_t kRemembered = 64;
    if (m_seen.size() >= kRemembered)
        m_seen.erase(m_seen.begin());
    m_seen.push_back({event, widget});
    return false;
}

} // namespace tk::ui
