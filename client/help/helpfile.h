#pragma once

#include <QString>

namespace tk::client {

// Hands the help file to the desktop; when the install folder holds none, says so in a box instead.
void OpenHelpFileIn(const QString& installFolder);

} // namespace tk::client
