#pragma once

namespace tk::server {

// Whether the server can show its window here: a Qt platform named in QT_QPA_PLATFORM, or an X11 or
// Wayland display. A machine without one runs the server without its window.
bool HasDisplay();

// The program body of TaskarionServer, in its order: single-instance guard, registration switches,
// title, general data module with its database and start-up upgrades, the window in the
// notification area, then serving client objects until the window is closed or, when started by
// activation, until the last client object is released. Returns the exit code.
int RunServer(int argc, char** argv);

} // namespace tk::server
