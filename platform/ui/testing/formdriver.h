#pragma once

#include <QList>
#include <QString>

class QAbstractButton;
class QWidget;

namespace tk::ui::testing {

// The one visible, enabled button of root (or its children) whose text is text ("&Ok"); throws
// std::runtime_error when there is none or more than one, so a test names what it misses.
QAbstractButton& findButton(QWidget& root, const QString& text);

// Clicks that button with the mouse, as a user would.
void clickButton(QWidget& root, const QString& text);

// The boxes of a form a user types into or chooses in (text, number, date and list boxes, memos,
// check boxes, grids) that are shown and enabled, in the order Tab visits them.
QList<QWidget*> boxesOf(QWidget& form);

// Types text into the widget one key event per character (any characters, not only ASCII).
void typeText(QWidget& widget, const QString& text);

} // namespace tk::ui::testing
