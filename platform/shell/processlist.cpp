/*
 * Lists running processes by reading /proc: each numeric directory is a process id, paired with
 * the program its exe link points to. Entries whose link cannot be read are skipped, and the list
 * is sorted by id.
 */
#include "platform/shell/processlist.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <climits>
#include <unistd.h>

namespace tk::shell {

namespace {

QString programPathOf(const QString& pid)
{
    char target[PATH_MAX];
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid));
    // readlink does not end its text with a null, so the returned length bounds it; a length that
    // fills the whole buffer may be cut short and is refused.
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
        return {}; // a kernel thread, or a process of another user
    QString path = QFile::decodeName(QByteArray(target, static_cast<qsizetype>(length)));
    // A program file replaced while it runs (an update) is still that program.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

} // namespace

QList<RunningProcess> readRunningProcesses()
{
    QList<RunningProcess> processes;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        // Non-numeric entries in /proc are not processes.
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString path = programPathOf(entry);
        if (!path.isEmpty())
            processes.append({pid, path});
    }
    std::sort(processes.begin(), processes.end(),
              [](const RunningProcess& a, const RunningProcess& b) { return a.pid < b.pid; });
    return processes;
}

} // namespace tk::shell
