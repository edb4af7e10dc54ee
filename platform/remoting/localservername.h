#pragma once

#include <QString>

namespace tk::remoting {

// The local socket a server program listens on for the connections that TkSocket relays to it: derived
// from the program file's canonical path and the user, so TkSocket finds it from the class's registered
// program path alone. Qt places it in the temporary folder.
QString localServerName(const QString& programPath);

} // namespace tk::remoting
