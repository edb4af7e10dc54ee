#pragma once

#include "platform/shell/shell.h"

namespace tk::shell {

// The running processes whose program file this process may see (/proc/<pid>/exe), in pid order.
QList<RunningProcess> readRunningProcesses();

} // namespace tk::shell
