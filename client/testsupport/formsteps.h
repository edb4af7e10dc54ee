#pragma once

#include "platform/datasetwidgets/fieldbinding.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

// The name of the control that has the focus, as a test tells where the keys went.
inline QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<nothing>");
}

// A step of a modal script played on a form.
inline tk::ui::testing::ModalScript::Step playing(std::function<void(QDialog&)> act)
{
    return [act = std::move(act)](QWidget& window) { act(static_cast<QDialog&>(window)); };
}

// What Tab did in the memo boxes of a form: each memo typed into as a user does (a click into it,
// then keys), left by Tab and by Shift+Tab.
struct MemoTabs
{
    int memos = 0;
    QStringList stuck; // where Tab or Shift+Tab did not go to the box beside the memo
    QList<std::pair<QString, QString>> typed; // each memo's field and the text it holds
};

// The control that follows w in the window's Tab order.
inline QWidget* nextTabStop(QWidget& w)
{
    for (QWidget* next = w.nextInFocusChain(); next && next != &w; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && !next->focusProxy() && next->isVisible() && next->isEnabled())
            return next;
    return nullptr;
}

// Every memo box of the form in Tab order gets "Memo <n>"; Tab must go on to the control that
// follows the memo, Shift+Tab back out of it.
inline MemoTabs tabThroughMemos(QWidget& form)
{
    MemoTabs result;
    for (QWidget* box : tk::ui::testing::boxesOf(form)) {
        auto* memo = qobject_cast<QPlainTextEdit*>(box);
        if (!memo)
            continue;
        const auto* binding = memo->findChild<tk::dataset::FieldBinding*>();
        const QString field = binding ? binding->fieldName() : memo->objectName();
        const QString text = QStringLiteral("Memo %1").arg(++result.memos);
        memo->setFocus(); // as a click into it
        tk::ui::testing::typeKeys(form, text);
        QWidget* next = nextTabStop(*memo);
        tk::ui::testing::pressKey(form, Qt::Key_Tab);
        if (QApplication::focusWidget() != next || next == nullptr)
            result.stuck << field + " Tab: " + focusName() + " not " + (next ? next->objectName() : QString());
        memo->setFocus();
        tk::ui::testing::pressKey(form, Qt::Key_Tab, Qt::ShiftModifier);
        if (QApplication::focusWidget() == memo)
            result.stuck << field + " Shift+Tab";
        result.typed.append({field, memo->toPlainText()});
    }
    return result;
}

// The boxes of the form that only show a value (read-only) yet stop Tab.
inline QStringList readOnlyTabStops(QWidget& form)
{
    QStringList stops;
    for (QWidget* box : tk::ui::testing::boxesOf(form)) {
        auto* line = qobject_cast<QLineEdit*>(box);
        auto* memo = qobject_cast<QPlainTextEdit*>(box);
        const bool readOnly = (line && line->isReadOnly()) || (memo && memo->isReadOnly());
        if (readOnly && (box->focusPolicy() & Qt::TabFocus))
            stops << box->objectName();
    }
    return stops;
}
