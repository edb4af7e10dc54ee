#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace tk::ui::testing {

// The one visible, enabled button of root (or its children) whose text is text ("&Ok"); throws
// std::runtime_error when there is none or more than one, so a test names what it misses.
QAbstractButton& findButton(QWidget& root, const QString& text);

// Clicks that button with the mouse, as a user would.
void clickButton(QWidget& root, const QString& text);

// Types text into the widget one key event per character (any characters, not only ASCII).
void typeText(QWidget& widget, const QString& text);

} // namespace tk::ui::testing
