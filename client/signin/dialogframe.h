#pragma once

class QAbstractButton;
class QDialog;
class QSize;

namespace tk::client {

// What the sign-in and first-administrator dialogs share: a frame that cannot be resized (at least
// the design size, larger where the font needs it), centred on the screen, and Enter acting as okButton
// wherever the focus is, "&Cancel" included.
void setUpSignInDialog(QDialog& dialog, const QSize& designSize, bool minimizeButton, QAbstractButton& okButton);

} // namespace tk::client
