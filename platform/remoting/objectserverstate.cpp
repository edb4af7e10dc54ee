/*
 * One mutex guards the class list, the limits, the callback and the idle flags. The live and
 * emptied counts are atomics, so readers need no lock. objectCreated and objectReleased change the
 * counts under the lock, then call the callback through notify.
 */
#include "platform/remoting/objectserverstate.h"

namespace tk::remoting {

void ObjectServerState::addClass(ServerClass serverClass)
{
    QMutexLocker lock(&m_mutex);
    m_classes.append(std::move(serverClass));
}

QList<ServerClass> ObjectServerState::classes() const
{
    QMutexLocker lock(&m_mutex);
    return m_classes;
}

void ObjectServerState::setLimits(const ConnectionLimits& limits)
{
    QMutexLocker lock(&m_mutex);
    m_limits = limits;
}

ConnectionLimits ObjectServerState::limits() const
{
    QMutexLocker lock(&m_mutex);
    return m_limits;
}

bool ObjectServerState::objectCreated()
{
    {
        QMutexLocker lock(&m_mutex);
        // Once ending is set, every later create is refused without raising the count; a later
        // setEndsWhenIdle(false) does not clear it.
        if (m_ending)
            return false;
        ++m_live;
    }
    // Called after the lock's scope ends, because notify takes the same non-recursive mutex.
    notify();
    return true;
}

void ObjectServerState::objectReleased()
{
    {
        QMutexLocker lock(&m_mutex);
        if (--m_live == 0) {
            ++m_emptied;
            if (m_endsWhenIdle)
                m_ending = true;
        }
    }
    notify();
}

void ObjectServerState::setEndsWhenIdle(bool ends)
{
    QMutexLocker lock(&m_mutex);
    m_endsWhenIdle = ends;
}

void ObjectServerState::setCountChanged(std::function<void()> callback)
{
    QMutexLocker lock(&m_mutex);
    m_countChanged = std::move(callback);
}

void ObjectServerState::notify()
{
    // The callback runs under the lock, so stop's setCountChanged({}) waits until a running
    // callback has finished.
    QMutexLocker lock(&m_mutex);
    if (m_countChanged)
        m_countChanged();
}

} // namespace tk::remoting
