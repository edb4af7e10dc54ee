#pragma once

#include <QtGlobal>

namespace tk::remoting {

inline constexpr quint16 kDefaultSocketPort = 211;

// The port of TkSocket and of the client's connections: the REG_DWORD value SocketPort under
// HKEY_LOCAL_MACHINE\Software\Taskarion, 211 when missing. A value of another kind raises the
// registry's error; one outside 1–65535 raises a RegistryError naming it.
quint16 readSocketPort();

} // namespace tk::remoting
