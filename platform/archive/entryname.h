#pragma once

#include <QString>

namespace tk::archive {

// Why an entry of an archive may not be written into a folder: a name with a folder part (either
// separator), an absolute or drive name, "." or "..", a hidden name, a directory entry or an empty
// name could place a file outside the target or where it does not belong. Empty when it is safe.
QString entryNameProblem(const QString& name);

} // namespace tk::archive
