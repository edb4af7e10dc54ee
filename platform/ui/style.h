#pragma once

class QApplication;

namespace tk::ui {

// The one look of every program: Fusion with a light palette and a blue selection, and a font
// large enough to read at 96 dpi.
void applyApplicationStyle(QApplication& app);

} // namespace tk::ui
