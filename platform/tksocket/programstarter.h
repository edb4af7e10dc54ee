#pragma once

#include <QStringList>
#include <functional>

namespace tk::tksocket {

// Starts a program and returns whether it started. The seam through which tests watch what TkSocket
// starts; the real one starts it detached, without a shell.
using ProgramStarter =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>;

ProgramStarter detachedProgramStarter();

} // namespace tk::tksocket
