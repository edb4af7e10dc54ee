#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace tk::ui {

// A form's look at every key pressed while it is active, before the focused control sees it. The
// handler returns whether it took the key; a key it leaves reaches the control afterwards as usual.
// A handler that throws ends that key's handling and is reported as any escaped exception is.
// One press runs the handler once, whatever keys the form or question it opens sees meanwhile; the
// repeats of a key held down do not run it.
class KeyPreview : public QObject
{
public:
    using Handler = std::function<bool(const QKeyEvent& key)>;

    KeyPreview(QWidget& form, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the key, now at widget, is one under way passed on from a child; remembers it there.
    bool passedOn(const QEvent* event, QWidget* widget);

    QPointer<QWidget> m_form;
    Handler m_handler;
    // The keys looked at and the widget each was last at, newest last: a key under way and the keys
    // pressed inside whatever it opened, which come through here before it goes on to its parents.
    struct Seen
    {
        const QEvent* event;
        QPointer<QWidget> widget;
    };
    std::vector<Seen> m_seen;
    // The key the handler has just run for and where, until the filter sees anything else.
    const QEvent* m_handledEvent = nullptr;
    const QObject* m_handledAt = nullptr;
};

} // namespace tk::ui
