#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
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

// Plays act once the modal form of that name is up and has the focus. A form that does not come up
// within five seconds fails the test and every modal window is closed, so the test ends.
inline void whenUp(const QString& formName, std::function<void(QDialog&)> act)
{
    auto* poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, formName, act] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The window manager's part: a window that comes up becomes the active one.
        if (form && form->isVisible() && QApplication::activeWindow() != form)
            QApplication::setActiveWindow(form);
        if (form && form->objectName() == formName && QApplication::activeWindow() == form) {
            poll->deleteLater();
            poll->stop();
            act(*form);
            return;
        }
        if (clock->elapsed() > 5000) {
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << formName.toStdString() << " never came up";
            for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i) {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
                else
                    QApplication::activeModalWidget()->close();
            }
        }
    });
    poll->start(10);
}

} // namespace keyboarduser
