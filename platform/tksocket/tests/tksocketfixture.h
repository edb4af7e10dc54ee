/*
 * Declares the TkSocketTest fixture and remoteErrorOf, shared by the TkSocket tests. The fixture
 * runs a SocketServer inside an ObjectThread on a free loopback port and hands it a program
 * starter. The starter records each start under startsMutex and, following onStart, makes the
 * in-process ObjectServer listen on the program's local name now, later or never. Tests pick the
 * behaviour with setOnStart, make connections with client() and read recorded starts with
 * starts().
 */
#pragma once

#include "platform/remoting/classregistration.h"
#include "platform/remoting/localservername.h"
#include "platform/remoting/objectserver.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/socketconnection.h"
#include "platform/remoting/tests/counterobject.h"
#include "platform/testsupport/objectthread.h"
#include "platform/testsupport/tempregistry.h"
#include "platform/tksocket/socketserver.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tk::tksocket::testing {

using tk::remoting::testing::CounterObject;

// TkSocket on a loopback port, in front of an in-process object server that stands for the counter's
// server program: the class is registered for that program's path, and "starting" the program makes
// the object server listen on the program's local socket.
class TkSocketTest : public ::testing::Test
{
protected:
    // ServerListens listens within the start, ServerListensLater 300 ms after it on laterListen,
    // NothingAnswers only records, and StartFails makes the start report failure.
    enum class OnStart { ServerListens, ServerListensLater, NothingAnswers, StartFails };

    struct Start
    {
        QString program;
        QStringList arguments;
        QString folder;
    };

    void SetUp() override
    {
        ASSERT_TRUE(programs.isValid());
        // The class is registered for the path of program, which never exists on disk: TkSocket
        // starts it only through the starter.
        tk::remoting::registerClass(CounterObject::serverClass(), program);
        objects.registerClass(CounterObject::serverClass());
    }

    void TearDown() override
    {
        // The relay goes first so no start can run after it; then laterListen is joined, because
        // it uses objects before they stop.
        relay.reset();
        if (laterListen.joinable())
            laterListen.join();
        objects.stop();
        // Every CounterObject made during the test must be gone.
        EXPECT_EQ(CounterObject::live, 0);
    }

    void serverListens()
    {
        ASSERT_TRUE(objects.listenLocal(tk::remoting::localServerName(program))) << objects.errorString().toStdString();
    }

    // What a start of the program does from now on.
    void setOnStart(OnStart behaviour) { onStart = behaviour; }

    QList<Start> starts()
    {
        // A copy taken under the same lock the starter holds when it appends.
        QMutexLocker lock(&startsMutex);
        return recordedStarts;
    }

    // By default the counter's class identifier and no program identifier; the port is the
    // relay's.
    std::unique_ptr<tk::remoting::SocketConnection>
    client(const QString& clsid = QString::fromLatin1(tk::remoting::testing::kCounterClsid), const QString& progId = {})
    {
        auto c = std::make_unique<tk::remoting::SocketConnection>();
        c->setPort(port);
        c->setServerGuid(clsid);
        c->setServerName(progId);
        return c;
    }

    void setStartTimeout(int ms)
    {
        relay->with([ms](SocketServer& s) { s.setStartTimeout(ms); });
    }

    tk::testing::TempRegistry registry;
    QTemporaryDir programs;
    const QString program = programs.path() + QStringLiteral("/CounterServer");
    tk::remoting::ObjectServer objects;
    std::atomic<OnStart> onStart = OnStart::ServerListens;
    std::thread laterListen;
    QMutex startsMutex;
    QList<Start> recordedStarts;

    // Declared after every member its lambda uses, so they are built when the SocketServer is
    // made.
    std::unique_ptr<tk::testing::ObjectThread<SocketServer>> relay =
        std::make_unique<tk::testing::ObjectThread<SocketServer>>([this] {
            auto s = std::make_unique<SocketServer>();
            s->setProgramStarter([this](const QString& p, const QStringList& args, const QString& folder) {
                {
                    QMutexLocker lock(&startsMutex);
                    recordedStarts.append({p, args, folder});
                }
                if (onStart == OnStart::StartFails)
                    return false;
                if (onStart == OnStart::ServerListens)
                    objects.listenLocal(tk::remoting::localServerName(program));
                if (onStart == OnStart::ServerListensLater)
                    laterListen = std::thread([this] {
                        QThread::msleep(300);
                        objects.listenLocal(tk::remoting::localServerName(program));
                    });
                return true;
            });
            // Port 0 gives a free port, read back into port below.
            s->listen(QHostAddress::LocalHost, 0);
            return s;
        });
    // Initialised after relay, so the SocketServer exists when its port is read.
    const quint16 port = relay->with([](SocketServer& s) { return s.serverPort(); });
};

inline tk::remoting::RemoteError remoteErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const tk::remoting::RemoteError& e) {
        return e;
    }
    // With no exception, a RemoteError with code 0 is returned, which tests expecting success
    // compare against.
    return tk::remoting::RemoteError(QStringLiteral("no error"), 0);
}

} // namespace tk::tksocket::testing
