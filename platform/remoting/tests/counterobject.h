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
    // awaitsSignIn: the object serves a peer that has yet to sign in, until SignInAfter.
    explicit CounterObject(bool awaitsSignIn = false);
    ~CounterObject() override;

    bool awaitsSignIn() const override { return m_awaitsSignIn; }

    static const InterfaceDescription& description();
    static const MethodTable<CounterObject>& methodTable();
    // The class as a server registers it; its own registration step writes Sockets and Web.
    static ServerClass serverClass();
    // The counter under another class, whose objects have yet to sign in.
    static ServerClass signInClass();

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
    // Signs in once another call signals the name (see WaitFor).
    bool SignInAfter(const QString& name);

    // Objects alive in this process, and objects destroyed on a thread other than their own.
    static std::atomic<int> live;
    static std::atomic<int> destroyedElsewhere;
    // Calls of WaitFor waiting now.
    static std::atomic<int> waiting;

private:
    qint32 m_count = 0;
    bool m_awaitsSignIn;
    QThread* m_thread;
};

// The class identifier of the counter.
inline const char* const kCounterClsid = "{6F1D2C3B-8E4A-4F5B-9C7D-0A1B2C3D4E5F}";
inline const char* const kCounterProgId = "TaskarionTest.Counter";
inline const char* const kSignInCounterClsid = "{6F1D2C3B-8E4A-4F5B-9C7D-0A1B2C3D4E60}";

} // namespace tk::remoting::testing
