/*
 * Scripts modal windows by polling. A 5 ms single-shot timer, rearmed on each tick, keeps firing
 * inside the nested event loop of each modal exec; once a new modal widget is the active window,
 * it hands it once to the next queued step and closes whatever the step leaves up. m_handled
 * remembers played windows until they are hidden or deleted. The key helpers send keys to the
 * top-level QWindow, so shortcuts, mnemonics and event filters see them as they see a real key.
 */
#include "platform/ui/testing/modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

namespace tk::ui::testing {

namespace {

constexpr int kPollMs = 5;
// How long a window that has come up may take to become the active one before it is asked to.
constexpr int kActivationPolls = 100;

QString nameOf(const QWidget& window)
{
    return window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className()) : window.objectName();
}

// A dialog is rejected, so its exec returns Rejected; any other window is closed.
void closeThroughFrame(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

// A button pressed by its Alt key shows itself down and clicks a moment later, as a user sees it.
void waitForPressedButtons(const QPointer<QWidget>& alive)
{
    // qWaitFor keeps processing events for up to 5000 ms; a window that is gone or hidden counts
    // as released, since the click may have closed it.
    const bool released = QTest::qWaitFor(
        [&] {
            if (!alive || !alive->isVisible())
                return true;
            const QList<QAbstractButton*> buttons = alive->findChildren<QAbstractButton*>();
            return std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); });
        },
        5000);
    if (!released)
        throw std::runtime_error("a button pressed by its key stayed down");
}

QWindow& handleOf(QWidget& window)
{
    // A widget has no QWindow until it has been shown.
    QWindow* handle = window.window()->windowHandle();
    if (!handle)
        throw std::runtime_error("a key pressed on a window that is not shown");
    return *handle;
}

} // namespace

// The first poll is armed here; the timer's context is this object, so polling stops once the
// script is destroyed.
ModalScript::ModalScript() { QTimer::singleShot(kPollMs, this, &ModalScript::poll); }

ModalScript::~ModalScript() = default;

void ModalScript::poll()
{
    // Armed before a step runs, so that the windows a step opens in turn are played too.
    QTimer::singleShot(kPollMs, this, &ModalScript::poll);
    m_handled.removeIf([](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
    QWidget* modal = QApplication::activeModalWidget();
    // No modal window, or one already played: the activation wait starts over.
    if (!modal || !modal->isVisible() || m_handled.contains(modal)) {
        m_waited = 0;
        return;
    }
    if (QApplication::activeWindow() != modal) {
        // At 5 ms a poll, activation is asked for after about 500 ms of waiting, and again after
        // every further 100 polls.
        if (++m_waited % kActivationPolls == 0)
            modal->activateWindow();
        return;
    }
    m_waited = 0;
    handle(*modal);
}

void ModalScript::handle(QWidget& window)
{
    // Marked before the step runs, because the step's own nested loop polls again and would
    // otherwise hand this window to the next step.
    m_handled << &window;
    m_shown << nameOf(window);
    // The step may delete the window, so afterwards it is touched only through this QPointer.
    const QPointer<QWidget> alive(&window);
    if (m_steps.empty()) {
        m_unexpected << nameOf(window);
    } else {
        // Taken off the queue before it runs, so a window the step opens gets the following step.
        const Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(window);
        if (alive && alive->isVisible())
            m_leftUp << nameOf(*alive);
    }
    // Covers both a window nobody scripted and one its step left up.
    if (alive && alive->isVisible())
        closeThroughFrame(*alive);
}

void pressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to the top-level window of whichever widget was passed; the QPointer lets the wait
    // below see that window vanish.
    const QPointer<QWidget> shown(window.window());
    QTest::keyClick(&handleOf(*shown), Qt::Key(key), modifiers);
    waitForPressedButtons(shown);
}

void holdKey(QWidget& window, int key, int repeats)
{
    QWindow& handle = handleOf(window);
    const QString text = QString(QChar::fromLatin1(QTest::keyToAscii(Qt::Key(key))));
    QTest::keyPress(&handle, Qt::Key(key));
    for (int i = 0; i < repeats; ++i) {
        // As the window system sends a key held down: each repeat a release and a press, both marked.
        qt_handleKeyEvent(&handle, QEvent::KeyRelease, key, Qt::NoModifier, text, true);
        qt_handleKeyEvent(&handle, QEvent::KeyPress, key, Qt::NoModifier, text, true);
        // Each repeat is delivered before the next one is sent.
        QCoreApplication::processEvents();
    }
    qt_handleKeyEvent(&handle, QEvent::KeyRelease, key, Qt::NoModifier, text, false);
}

void pressKeys(QWidget& window, const KeyPresses& keys)
{
    for (const KeyPress& k : keys)
        pressKey(window, k.key, k.modifiers);
}

ModalScript::Step pressing(KeyPresses keys)
{
    return [keys = std::move(keys)](QWidget& window) { pressKeys(window, keys); };
}

void typeKeys(QWidget& window, const QString& text)
{
    QWindow& handle = handleOf(window);
    // QTest derives the key from the character; unlike typeText, this goes through the window, so
    // shortcuts take part.
    for (const QChar c : text)
        QTest::keyClick(&handle, c.toLatin1());
}

void tabTo(QWidget& window, const QString& objectName)
{
    // At most 100 Tab presses; focus is checked first, so no key is pressed when the control
    // already has it.
    for (int i = 0; i < 100; ++i) {
        if (QWidget* focus = QApplication::focusWidget(); focus && focus->objectName() == objectName)
            return;
        pressKey(window, Qt::Key_Tab);
    }
    throw std::runtime_error("Tab never reaches " + objectName.toStdString());
}

} // namespace tk::ui::testing
