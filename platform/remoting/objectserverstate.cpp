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

void ObjectServerState::objectCreated()
{
    ++m_live;
    notify();
}

void ObjectServerState::objectReleased()
{
    --m_live;
    notify();
}

void ObjectServerState::setCountChanged(std::function<void()> callback)
{
    QMutexLocker lock(&m_mutex);
    m_countChanged = std::move(callback);
}

void ObjectServerState::notify()
{
    QMutexLocker lock(&m_mutex);
    if (m_countChanged)
        m_countChanged();
}

} // namespace tk::remoting
