/*
 * Keeps one deadline for each program at each granted launch, so a repeated launch within the
 * window is refused until the deadline passes or answered removes it.
 */
#include "platform/tksocket/launchgate.h"

namespace tk::tksocket {

bool LaunchGate::tryLaunch(const QString& program, int windowMs)
{
    const auto it = m_launched.constFind(program);
    if (it != m_launched.cend() && !it->hasExpired())
        return false;
    m_launched.insert(program, QDeadlineTimer(windowMs));
    return true;
}

} // namespace tk::tksocket
