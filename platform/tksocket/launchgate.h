#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QString>

namespace tk::tksocket {

// Lets one connection start a server program while others that arrive meanwhile wait for the same
// start, so a burst of connections starts the program once. Once the program has answered, the start
// is over: a connection that later finds nobody there (the program ended) starts it again.
class LaunchGate
{
public:
    // True when the program was not started within the last windowMs; it counts as started from now.
    bool tryLaunch(const QString& program, int windowMs);
    // The program answered a connection.
    void answered(const QString& program) { m_launched.remove(program); }

private:
    QHash<QString, QDeadlineTimer> m_launched;
};

} // namespace tk::tksocket
