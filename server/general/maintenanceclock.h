#pragma once

#include <QDateTime>
#include <functional>

namespace tk::server {

// The local clock the backup names its archive by, and the pause after a backup or a restore; tests
// put a clock of their own in its place.
struct MaintenanceClock
{
    std::function<QDateTime()> now;
    std::function<void(int milliseconds)> wait;

    static MaintenanceClock system();
};

} // namespace tk::server
