/*
 * Builds the clock the server runs on: the current local time, and a wait that sleeps the calling
 * thread.
 */
#include "server/general/maintenanceclock.h"

#include <QThread>

namespace tk::server {

MaintenanceClock MaintenanceClock::system()
{
    return {[] { return QDateTime::currentDateTime(); }, [](int ms) { QThread::msleep(ulong(ms)); }};
}

} // namespace tk::server
