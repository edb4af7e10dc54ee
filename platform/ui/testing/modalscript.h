#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace tk::ui::testing {

// Plays the user in the modal windows that come up while it lives, each one real and running its own
// event loop: once a new modal window is the active window, the next step acts on it, as a user at
// the keyboard would. A window its step leaves up is closed through its frame afterwards, and so is
// one that comes up when no step is left (a question then answers No); both are counted, so that a
// test sees a key that did not do its work and a form or question that should not have come.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget& window)>;

    ModalScript();
    ~ModalScript() override;

    void then(Step step) { m_steps.push_back(std::move(step)); }
    bool done() const { return m_steps.empty(); }
    // Each modal window that came up, in order: its object name, or its class name when it has none.
    const QStringList& shown() const { return m_shown; }
    const QStringList& unexpected() const { return m_unexpected; }
    const QStringList& leftUp() const { return m_leftUp; }

private:
    void poll();
    void handle(QWidget& window);

    std::deque<Step> m_steps;
    QList<QPointer<QWidget>> m_handled; // up and already played
    QStringList m_shown;
    QStringList m_unexpected;
    QStringList m_leftUp;
    int m_waited = 0;
};

// A key pressed and released on the keyboard while window is active: through the application to its
// focused control, shortcuts and modal windows having their say as for any key a user presses.
void pressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key held down there: its press, the repeats the keyboard sends while it is down, its release.
void holdKey(QWidget& window, int key, int repeats);
// Text typed there, one key per character (printable ASCII).
void typeKeys(QWidget& window, const QString& text);
// Tab pressed there until the control of that name has the focus, as a user who looks at the form;
// throws when a round of the whole window does not reach it.
void tabTo(QWidget& window, const QString& objectName);

struct KeyPress
{
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using KeyPresses = std::vector<KeyPress>;

// Keys pressed there one after another, and the step that presses them.
void pressKeys(QWidget& window, const KeyPresses& keys);
ModalScript::Step pressing(KeyPresses keys);

} // namespace tk::ui::testing
