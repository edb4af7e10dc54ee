/*
 * Returns the version string fixed by a build macro at compile time.
 */
#include "platform/shell/programversion.h"

#include "taskarion_version.h"

namespace tk::shell {

QString programVersion() { return QStringLiteral(TASKARION_VERSION_STRING); }

} // namespace tk::shell
