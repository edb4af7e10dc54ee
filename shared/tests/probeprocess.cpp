/*
 * Runs a child program for tests and hands back its standard output line by line. Every reader
 * first calls takeOutput, which appends the bytes that have arrived to m_partial and moves each
 * complete line into m_pending; nextLine, waitFor and linesSoFar all draw from that queue. The
 * destructor kills a child that is still running.
 */
#include "probeprocess.h"

#include <QDeadlineTimer>

ProbeProcess::ProbeProcess(const QString& program, const QString& folder, int maxInstances)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, {folder, QString::number(maxInstances)});
    m_process.waitForStarted();
}

ProbeProcess::~ProbeProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void ProbeProcess::takeOutput()
{
    m_partial += QString::fromUtf8(m_process.readAllStandardOutput());
    int end;
    while ((end = m_partial.indexOf(QLatin1Char('\n'))) >= 0) {
        m_pending << m_partial.left(end);
        m_partial.remove(0, end + 1);
    }
}

QString ProbeProcess::nextLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    takeOutput();
    while (m_pending.isEmpty() && !deadline.hasExpired()) {
        // When the wait fails and the child has already ended, no more output can come, so one
        // last read collects what it printed and the loop stops.
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))
            && m_process.state() == QProcess::NotRunning) {
            takeOutput();
            break;
        }
        takeOutput();
    }
    return m_pending.isEmpty() ? QString() : m_pending.takeFirst();
}

QString ProbeProcess::waitFor(const QString& prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Each line gets only the time still left, so the whole search keeps to a single deadline.
        const QString line = nextLine(int(qMax<qint64>(1, deadline.remainingTime())));
        if (line.isNull())
            return {};
        if (line.startsWith(prefix))
            return line;
    }
    return {};
}

QStringList ProbeProcess::linesSoFar()
{
    takeOutput();
    return m_pending;
}

void ProbeProcess::quit()
{
    m_process.write("quit\n");
    m_process.closeWriteChannel();
}

void ProbeProcess::killHard()
{
    m_process.kill(); // SIGKILL: no clean-up of any kind runs
}

bool ProbeProcess::waitForEnd(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
