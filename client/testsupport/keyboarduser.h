#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// A user at the keyboard: every key goes to the widget that has the focus in the active window, a
// modal form when one is up, and forms run their own modal loops. What the user does in a form is
// played once that form is up, from inside its loop.
namespace keyboarduser {

inline QWidget* focused()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        focus = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    return focus;
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = focused();
    ASSERT_NE(target, nullptr) << "no window has the focus";
    QTest::keyClick(target, key, modifiers);
}

// One key per character, each to whatever has the focus when it is typed.
inline void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = focused();
        ASSERT_NE(target, nullptr) << "no window has the focus";
        QTest::keyClick(target, c.toLatin1());
    }
}

// Tab until the named control has the focus, as a user does who looks at the form; fails after a
// round of the whole form.
inline void tabTo(const QString& objectName)
{
    for (int i = 0; i < 60; ++i) {
        if (QWidget* focus = QApplication::focusWidget(); focus && focus->objectName() == objectName)
            return;
        press(Qt::Key_Tab);
    }
    FAIL() << "Tab never reaches " << objectName.toStdString();
}

inline QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<nothing>");
}

// Plays act once the modal form of that name is up and active, from inside its own loop. Keep it
// while the command that opens the form runs; a form that has not come up when it goes, or within
// five seconds, fails the test (every modal window is then closed, so that the test ends).
class WhenUp
{
public:
    WhenUp(const QString& formName, std::function<void(QDialog&)> act)
        : m_form(formName)
        , m_act(std::move(act))
    {
        m_clock.start();
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(10);
    }
    ~WhenUp()
    {
        if (!m_played)
            ADD_FAILURE() << m_form.toStdString() << " never came up";
    }
    WhenUp(const WhenUp&) = delete;
    WhenUp& operator=(const WhenUp&) = delete;

private:
    void poll()
    {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The window manager's part: a window that comes up becomes the active one.
        if (form && form->isVisible() && QApplication::activeWindow() != form)
            QApplication::setActiveWindow(form);
        if (form && form->objectName() == m_form && QApplication::activeWindow() == form) {
            m_poll.stop();
            m_played = true;
            m_act(*form);
            return;
        }
        if (m_clock.elapsed() > 5000) {
            m_poll.stop();
            for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i) {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
                else
                    QApplication::activeModalWidget()->close();
            }
        }
    }

    QString m_form;
    std::function<void(QDialog&)> m_act;
    QTimer m_poll;
    QElapsedTimer m_clock;
    bool m_played = false;
};

} // namespace keyboarduser
