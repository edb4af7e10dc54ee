#pragma once

#include <QString>

namespace tk::iface {

// The registered computers' name column (pcs.C_NomePc) holds this many characters.
inline constexpr int kComputerNameWidth = 50;

// A computer is registered, listed and checked by its name cut to the column's width, so that a host
// whose name is longer can join the list and be found in it again, whichever side compares.
inline QString registeredComputerName(const QString& hostName) { return hostName.left(kComputerNameWidth); }

} // namespace tk::iface
