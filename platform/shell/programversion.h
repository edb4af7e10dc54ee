#pragma once

#include <QString>

namespace tk::shell {

// The version of every program of the system as four decimal numbers joined by dots ("1.0.13.0"),
// taken from the build's project version.
QString programVersion();

} // namespace tk::shell
