#pragma once

#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/serverclass.h"

#include <QList>
#include <QMutex>
#include <atomic>
#include <functional>

namespace tk::remoting {

// What an object server shares with its connection threads: the registered classes and the count of
// live objects, with a callback (posted to the server's thread) whenever that count changes.
class ObjectServerState
{
public:
    void addClass(ServerClass serverClass);
    QList<ServerClass> classes() const;

    // False once a server that ends with its last object has lost it: the new object is not served.
    bool objectCreated();
    void objectReleased();
    void setEndsWhenIdle(bool ends);
    int liveObjects() const { return m_live.load(); }
    // How often the last live object went; a watcher that missed a quick create and release still
    // sees that the count fell to zero.
    quint64 timesEmptied() const { return m_emptied.load(); }

    void setCountChanged(std::function<void()> callback);

    void setLimits(const ConnectionLimits& limits);
    ConnectionLimits limits() const;

private:
    void notify();

    mutable QMutex m_mutex;
    QList<ServerClass> m_classes;
    ConnectionLimits m_limits;
    std::function<void()> m_countChanged;
    std::atomic<int> m_live{0};
    std::atomic<quint64> m_emptied{0};
    bool m_endsWhenIdle = false;
    bool m_ending = false;
};

} // namespace tk::remoting
