#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Answers the modal windows of a test as a user at the keyboard does. The real dialog or message box
// runs its own event loop; each step, run from inside it, checks that the window that became active is
// the one expected and sends keys to its focused widget. A window no step expects, or one still up
// long after its answer, fails the test and is closed, so that a test never hangs on it.
class ModalScript
{
public:
    using Answer = std::function<void()>;

    ModalScript()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { check(); });
        m_poll.start(10);
    }

    // The next modal window to answer: a dialog by its object name, a message box by its text.
    void expect(const QString& window, Answer answer) { m_steps.push_back({window, std::move(answer)}); }
    bool done() const { return m_steps.empty(); }
    // The windows answered so far, named as expect() names them.
    QStringList seen() const { return m_seen; }

    // Keys to the widget that has the focus in the active window, one event per character.
    static void type(const QString& text) { QTest::keyClicks(focused(), text); }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), key, modifiers);
    }
    // The answer of a sign-in dialog: user name, Tab, password, Enter.
    static Answer signIn(const QString& user, const QString& password)
    {
        return [user, password] {
            type(user);
            press(Qt::Key_Tab);
            type(password);
            press(Qt::Key_Return);
        };
    }
    static Answer enter()
    {
        return [] { press(Qt::Key_Return); };
    }

private:
    struct Step
    {
        QString window;
        Answer answer;
    };

    static QWidget* focused()
    {
        QWidget* widget = QApplication::focusWidget();
        if (!widget || widget->window() != QApplication::activeModalWidget())
            throw std::runtime_error("no widget of the active modal window has the focus");
        return widget;
    }

    static QString nameOf(QWidget& window)
    {
        if (auto* box = qobject_cast<QMessageBox*>(&window))
            return box->text();
        return window.objectName();
    }

    void check()
    {
        // An answered window that is closed but not gone yet: the code that showed it goes on first.
        if (m_answered && !m_answered->isVisible() && m_since.elapsed() < 5000)
            return;
        QWidget* active = QApplication::activeModalWidget();
        if (!active)
            return;
        if (!active->isActiveWindow()) {
            // As a window manager does for a modal window that appears, or is uncovered again; a
            // user types into it once it is active.
            active->activateWindow();
            return;
        }
        if (active == m_answered) {
            if (m_since.elapsed() > 20000)
                giveUp(*active, "is still up long after its answer");
            return;
        }
        m_answered = active;
        m_since.start();
        const QString name = nameOf(*active);
        m_seen << name;
        if (m_steps.empty() || m_steps.front().window != name) {
            giveUp(*active, "was not expected");
            return;
        }
        Answer answer = std::move(m_steps.front().answer);
        m_steps.pop_front();
        // From a timer of its own: the answer may open a further modal window, whose loop must see
        // this poll again.
        QTimer::singleShot(0, active, [answer = std::move(answer)] {
            try {
                answer();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        });
    }

    static void giveUp(QWidget& window, const char* why)
    {
        ADD_FAILURE() << "the window \"" << nameOf(window).toStdString() << "\" " << why;
        if (auto* dialog = qobject_cast<QDialog*>(&window))
            dialog->reject();
        else
            window.close();
    }

    QTimer m_poll;
    QElapsedTimer m_since;
    QPointer<QWidget> m_answered;
    std::deque<Step> m_steps;
    QStringList m_seen;
};
