#pragma once

#include <QWindow>

namespace tk::shared {

// What a running instance does when a refused start asks it to come forward: its owner window is
// restored if minimised, raised and activated; its other visible task-bar windows (no parent, not
// tool windows) are raised without being activated.
void bringInstanceForward(WId ownerWindow);

} // namespace tk::shared
