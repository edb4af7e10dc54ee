#pragma once

class QWidget;

namespace tk::ui {

// Moves a top-level window so that it sits in the middle of the primary screen's free area.
void centreOnScreen(QWidget& window);
// Moves a dialog so that it sits in the middle of its owner window.
void centreOver(QWidget& dialog, const QWidget& owner);

} // namespace tk::ui
