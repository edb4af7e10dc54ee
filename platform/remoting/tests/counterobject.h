#pragma once

#include "platform/remoting/serverclass.h"
#include "platform/remoting/serverobject.h"

#include <QThread>
#include <atomic>

namespace tk::remoting::testing {

// A small server object with state of its own, for the tests of the object server and TkSocket.
class CounterObject : public AutomationObject<CounterObject>
{
public:
    CounterObject();
    ~CounterObject() override;

    static const InterfaceDescription& description();
    static const MethodTable<CounterObject>& methodTable();
    // The class as a server registers it; its own registration step writes Sockets and Web.
    static ServerClass serverClass();

    qint32 Increment();
    qint32 Add(qint32 a, qint32 b);
    double Half(double value);
    QString Upper(const QString& text);
    bool Negate(bool value);
    QDateTime NextDay(const QDateTime& when);
    Variant Echo(const Variant& value);
    void Fail(const QString& message);
    void FailWithCode(qint32 code, const QString& message);
    void IncrementThenFail();
    QString ThreadName() const;
    qint32 ProcessId() const;
    void Sleep(qint32 ms);
    // A rendezvous between connections: WaitFor blocks until another call signals the same name (true),
    // or gives up after 10 s (false). Only calls that run in parallel can meet.
    bool WaitFor(const QString& name);
    void Signal(const QString& name);

    // Objects alive in this process, and objects destroyed on a thread other than their own.
    static std::atomic<int> live;
    static std::atomic<int> destroyedElsewhere;

private:
    qint32 m_count = 0;
    QThread* m_thread;
};

// The class identifier of the counter.
inline const char* const kCounterClsid = "{6F1D2C3B-8E4A-4F5B-9C7D-0A1B2C3D4E5F}";
inline const char* const kCounterProgId = "TaskarionTest.Counter";

} // namespace tk::remoting::testing
