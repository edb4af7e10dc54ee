#pragma once

#include <QString>

namespace tk::ui {

// The program's title, the caption of its message boxes and crash reports; its name when none was
// set. Kept apart from Qt's display name, which the window system would append to every window's own
// caption.
void setApplicationTitle(const QString& title);
QString applicationTitle();

} // namespace tk::ui
