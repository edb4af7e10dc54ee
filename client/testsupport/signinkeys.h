#pragma once

#include "platform/ui/testing/modalscript.h"

#include <QMessageBox>
#include <QTest>

// The sign-in and first-administrator dialogs answered as a user at the keyboard does, box by box.
namespace signinkeys {

inline void signIn(QWidget& dialog, const QString& user, const QString& password)
{
    tk::ui::testing::typeKeys(dialog, user);
    tk::ui::testing::pressKey(dialog, Qt::Key_Tab);
    tk::ui::testing::typeKeys(dialog, password);
    tk::ui::testing::pressKey(dialog, Qt::Key_Return);
}

inline void newAdministrator(QWidget& dialog, const QString& name, const QString& user, const QString& password)
{
    tk::ui::testing::typeKeys(dialog, name);
    tk::ui::testing::pressKey(dialog, Qt::Key_Tab);
    signIn(dialog, user, password);
}

// The dialog active again once the box over it has gone, as the window manager makes it; shortcuts
// such as its buttons' Alt keys reach the active window only.
inline void uncovered(QWidget& dialog)
{
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog))
        throw std::runtime_error("the dialog did not become active again");
}

// A message box read and closed by Enter; its text goes to told.
inline tk::ui::testing::ModalScript::Step readAndEnter(QStringList& told)
{
    return [&told](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        told << (box ? box->text() : QStringLiteral("(no message box: %1)").arg(window.objectName()));
        tk::ui::testing::pressKey(window, Qt::Key_Return);
    };
}

} // namespace signinkeys
