/*
 * Implements a small test server object. It describes its interface, with dispatch ids 201 to 217,
 * binds the described names to member functions in a method table, and builds the ServerClass
 * records a server registers. Static atomic counters let tests see how many objects are alive and
 * whether any was destroyed on a thread other than the one that made it. WaitFor and Signal share
 * a process-wide mutex, condition and name set, so calls that arrive over different connections
 * can meet. A signalled name is taken by a single WaitFor.
 */
#include "platform/remoting/tests/counterobject.h"

#include "platform/remoting/classregistration.h"
#include "platform/remoting/remoteerror.h"

#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QWaitCondition>
#include <stdexcept>

namespace tk::remoting::testing {

// These counters are shared by every CounterObject in the process. The constructor and destructor
// keep live equal to the number of objects in existence.
std::atomic<int> CounterObject::live{0};
std::atomic<int> CounterObject::destroyedElsewhere{0};
std::atomic<int> CounterObject::waiting{0};

namespace {

// Stands for the dataset layer's provider calls: answers AS_GetRecords with a packet naming the provider.
class EchoProviders : public ProviderCalls
{
public:
    // The comparison ignores case, so "as_getrecords" is also handled.
    bool handles(const QString& method) const override
    {
        return method.compare(QLatin1String("AS_GetRecords"), Qt::CaseInsensitive) == 0;
    }
    // invoke ignores the method name because handles has already narrowed it to one. When a call
    // brings fewer arguments, args.value returns a default Variant, so the packet is still built.
    // The map is returned as CBOR bytes inside a Variant.
    Variant invoke(const QString&, const QList<Variant>& args) override
    {
        QCborMap packet;
        packet.insert(QStringLiteral("provider"), args.value(0).toString());
        packet.insert(QStringLiteral("count"), args.value(1).toInt());
        return Variant(QCborValue(packet).toCbor());
    }
};

// The name set keeps a Signal that comes before its WaitFor, so the signal is not lost. Two
// Signals of the same name before any wait collapse into one.
QMutex signalMutex;
QWaitCondition signalled;
QSet<QString> signals_;

} // namespace

// The creating thread is recorded so the destructor can tell whether it runs elsewhere. Every
// object answers provider calls through EchoProviders.
CounterObject::CounterObject(bool awaitsSignIn)
    : m_awaitsSignIn(awaitsSignIn)
    , m_thread(QThread::currentThread())
{
    ++live;
    setProviderCalls(std::make_unique<EchoProviders>());
}

CounterObject::~CounterObject()
{
    if (QThread::currentThread() != m_thread)
        ++destroyedElsewhere;
    --live;
}

// The description is a function-local static, built once. std::nullopt marks methods with no fixed
// result kind. NotBuilt is described here but has no binding in methodTable.
const InterfaceDescription& CounterObject::description()
{
    using K = ValueKind;
    static const InterfaceDescription d{QStringLiteral("ICounter"),
                                        QUuid::fromString(QLatin1String("{0C4B1B52-54D6-4E0F-A3B5-0D3A2B61F1C7}")),
                                        {
                                            {201, "Increment", {}, K::Integer},
                                            {202, "Add", {"a", "b"}, K::Integer},
                                            {203, "Half", {"value"}, K::Float},
                                            {204, "Upper", {"text"}, K::String},
                                            {205, "Negate", {"value"}, K::Boolean},
                                            {206, "NextDay", {"when"}, K::DateTime},
                                            {207, "Echo", {"value"}, std::nullopt},
                                            {208, "Fail", {"message"}, std::nullopt},
                                            {209, "FailWithCode", {"code", "message"}, std::nullopt},
                                            {210, "IncrementThenFail", {}, std::nullopt},
                                            {211, "ThreadName", {}, K::String},
                                            {212, "ProcessId", {}, K::Integer},
                                            {213, "Sleep", {"ms"}, std::nullopt},
                                            {214, "NotBuilt", {}, K::Integer},
                                            {215, "WaitFor", {"name"}, K::Boolean},
                                            {216, "Signal", {"name"}, std::nullopt},
                                            {217, "SignInAfter", {"name"}, K::Boolean},
                                        }};
    return d;
}

const MethodTable<CounterObject>& CounterObject::methodTable()
{
    // The lambda runs once, on the first call, and the table it returns is then shared by every
    // object.
    static const MethodTable<CounterObject> table = [] {
        MethodTable<CounterObject> t(description());
        t.bind("Increment", &CounterObject::Increment)
            .bind("Add", &CounterObject::Add)
            .bind("Half", &CounterObject::Half)
            .bind("Upper", &CounterObject::Upper)
            .bind("Negate", &CounterObject::Negate)
            .bind("NextDay", &CounterObject::NextDay)
            .bind("Echo", &CounterObject::Echo)
            .bind("Fail", &CounterObject::Fail)
            .bind("FailWithCode", &CounterObject::FailWithCode)
            .bind("IncrementThenFail", &CounterObject::IncrementThenFail)
            .bind("ThreadName", &CounterObject::ThreadName)
            .bind("ProcessId", &CounterObject::ProcessId)
            .bind("Sleep", &CounterObject::Sleep)
            .bind("WaitFor", &CounterObject::WaitFor)
            .bind("Signal", &CounterObject::Signal)
            .bind("SignInAfter", &CounterObject::SignInAfter);
        return t;
    }();
    return table;
}

ServerClass CounterObject::serverClass()
{
    ServerClass c;
    c.clsid = QUuid::fromString(QLatin1String(kCounterClsid));
    c.progId = QString::fromLatin1(kCounterProgId);
    c.description = QStringLiteral("Counter Object");
    // Objects made through this class start with awaitsSignIn false. The registration step writes
    // or removes transports under the clsid of whichever class it is given.
    c.factory = [] { return std::make_unique<CounterObject>(); };
    c.updateRegistration = [](bool registering, const ServerClass& self) {
        if (registering)
            registerTransports(self.clsid);
        else
            unregisterTransports(self.clsid);
    };
    return c;
}

ServerClass CounterObject::signInClass()
{
    // The copy keeps the description and the registration step. Because that step reads
    // self.clsid, it registers the sign-in clsid rather than the counter's.
    ServerClass c = serverClass();
    c.clsid = QUuid::fromString(QLatin1String(kSignInCounterClsid));
    c.progId = QStringLiteral("TaskarionTest.SignInCounter");
    c.factory = [] { return std::make_unique<CounterObject>(true); };
    return c;
}

qint32 CounterObject::Increment() { return ++m_count; }
qint32 CounterObject::Add(qint32 a, qint32 b) { return a + b; }
double CounterObject::Half(double value) { return value / 2; }
QString CounterObject::Upper(const QString& text) { return text.toUpper(); }
bool CounterObject::Negate(bool value) { return !value; }
QDateTime CounterObject::NextDay(const QDateTime& when) { return when.addDays(1); }
Variant CounterObject::Echo(const Variant& value) { return value; }

void CounterObject::Fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

void CounterObject::FailWithCode(qint32 code, const QString& message) { throw RemoteError(message, code); }

// The count is raised before the throw, so a test can see whether a failed call's change to state
// persists.
void CounterObject::IncrementThenFail()
{
    ++m_count;
    throw std::runtime_error("failed after counting");
}

// Returns the current thread's address in hex, not a name, so tests can compare which thread ran
// two calls.
QString CounterObject::ThreadName() const { return QString::number(quintptr(QThread::currentThread()), 16); }

qint32 CounterObject::ProcessId() const { return qint32(QCoreApplication::applicationPid()); }

void CounterObject::Sleep(qint32 ms) { QThread::msleep(ulong(ms)); }

// waiting is raised under the lock before the wait, so a test can poll it to know a call is parked
// before it sends Signal. The scope guard lowers it on every return. The deadline is fixed once,
// so wake-ups for other names do not extend the 10 s.
bool CounterObject::WaitFor(const QString& name)
{
    QMutexLocker lock(&signalMutex);
    ++waiting;
    const auto waited = qScopeGuard([] { --waiting; });
    const QDeadlineTimer deadline(10000);
    while (!signals_.contains(name))
        if (!signalled.wait(&signalMutex, deadline))
            return false;
    // Removing the name consumes the signal, so a second WaitFor on the same name needs a second
    // Signal.
    signals_.remove(name);
    return true;
}

bool CounterObject::SignInAfter(const QString& name)
{
    const bool signalled = WaitFor(name);
    // On success the object stops awaiting sign-in. On a timeout awaitsSignIn becomes true, even
    // if it was false before.
    m_awaitsSignIn = !signalled;
    return signalled;
}

void CounterObject::Signal(const QString& name)
{
    QMutexLocker lock(&signalMutex);
    signals_.insert(name);
    // wakeAll is used because waits on different names share one condition; each waiter rechecks
    // its own name and waits again otherwise.
    signalled.wakeAll();
}

} // namespace tk::remoting::testing
