#pragma once

#include <QFlags>

class QDialog;

namespace tk::ui {

// The keys a dialog acts on by itself: Escape closes it as cancelled, Enter presses its default button.
enum class DialogKey { Escape = 0x1, Enter = 0x2 };
Q_DECLARE_FLAGS(DialogKeys, DialogKey)

// Makes those of the keys do nothing in the dialog, for a form on which no key may drop or save what
// was typed by surprise. A control that takes such a key itself still does: Enter clicks the button
// that has the focus and starts a new line in a memo.
void ignoreDialogKeys(QDialog& dialog, DialogKeys keys);

} // namespace tk::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(tk::ui::DialogKeys)
