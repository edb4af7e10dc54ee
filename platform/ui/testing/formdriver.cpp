/*
 * Drives forms through their real widgets, as a user would. It finds the single visible, enabled
 * button with an exact text and clicks it with the mouse, lists the input boxes in Tab order, and
 * types any text by sending key events straight to a widget. Visibility is judged with isVisibleTo
 * against the given root, so a widget that was explicitly hidden does not count.
 */
#include "platform/ui/testing/formdriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <stdexcept>

namespace tk::ui::testing {

// The loop goes on after a match, so a second button with the same text throws instead of the
// first one winning; the compare is exact, so "Ok" does not match "&Ok".
QAbstractButton& findButton(QWidget& root, const QString& text)
{
    QAbstractButton* found = nullptr;
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (button->text() != text || !button->isVisibleTo(&root) || !button->isEnabled())
            continue;
        if (found)
            throw std::runtime_error("more than one button " + text.toStdString());
        found = button;
    }
    if (!found)
        throw std::runtime_error("no visible enabled button " + text.toStdString());
    return *found;
}

// QTest::mouseClick with no position clicks the button's centre.
void clickButton(QWidget& root, const QString& text) { QTest::mouseClick(&findButton(root, text), Qt::LeftButton); }

QList<QWidget*> boxesOf(QWidget& form)
{
    const auto isBox = [&form](QWidget* w) {
        const bool kind = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)
            || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QCheckBox*>(w)
            || qobject_cast<QAbstractItemView*>(w);
        // The line edit inside a date or list box is part of that box.
        const QWidget* parent = w->parentWidget();
        // Skips the line edit that a spin box, date box or combo box keeps inside itself, so that
        // each such box is listed once.
        const bool inner = qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
        // Only widgets whose focus policy includes click focus count, which leaves out NoFocus and
        // Tab-only widgets.
        return kind && !inner && w->isVisibleTo(&form) && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus);
    };
    QList<QWidget*> boxes;
    // The focus chain is the Tab order; the walk starts after form and stops when it wraps back to
    // it, or at a null link.
    for (QWidget* w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain()) {
        if (isBox(w))
            boxes << w;
    }
    return boxes;
}

void typeText(QWidget& widget, const QString& text)
{
    // QTest::keyClicks gives up on characters outside Latin-1; a key event per character does not.
    for (const char32_t codePoint : text.toUcs4()) {
        // One code point may take two UTF-16 units, as an emoji does, so each event carries a
        // whole character rather than half of a surrogate pair.
        const QString c = QString::fromUcs4(&codePoint, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, c);
        // sendEvent delivers at once to this widget alone, with no focus or shortcuts taking part;
        // the key code is 0, so only the event text says what was typed.
        QApplication::sendEvent(&widget, &press);
        QApplication::sendEvent(&widget, &release);
    }
}

} // namespace tk::ui::testing
