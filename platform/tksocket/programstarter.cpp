/*
 * Supplies the starter that launches a program detached, in the given working folder, and reports
 * only whether the launch began.
 */
#include "platform/tksocket/programstarter.h"

#include <QProcess>

namespace tk::tksocket {

ProgramStarter detachedProgramStarter()
{
    return [](const QString& program, const QStringList& arguments, const QString& workingFolder) {
        return QProcess::startDetached(program, arguments, workingFolder);
    };
}

} // namespace tk::tksocket
