/*
 * Drives a real object server through socket connections from the ServerTest fixture, checking
 * typed results, remote errors with their codes and messages, and the server's count of live
 * objects. Each connection gets its own counter object on its own thread, so the tests check state
 * kept per connection, calls running in parallel, and objects destroyed on their own thread when a
 * connection closes or the server stops. The server's lastObjectReleased signal and its
 * end-when-idle mode are checked against clients that leave early or arrive late. Two tests
 * outside the fixture serve on a local socket and speak the wire frames directly.
 */
#include "platform/remoting/frame.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/tests/servertestfixture.h"
#include "platform/testsupport/waituntil.h"

#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <thread>

using namespace tk::remoting;
using namespace tk::remoting::testing;
using tk::testing::waitUntil;

namespace {

// Gives these tests their own suite name; setup, teardown and the connection helpers all come from
// ServerTest.
class ObjectServerTest : public ServerTest
{
};

TEST_F(ObjectServerTest, CallsReturnTypedResultsAndTheObjectKeepsItsState)
{
    // A newly opened object's counter gives 1 on its first Increment and 2 on its second, which
    // shows the same object answers both calls.
    auto c = opened();
    EXPECT_EQ(c->call("Increment"), Variant(1));
    EXPECT_EQ(c->call("Increment"), Variant(2));
    EXPECT_EQ(c->call("Add", {2, 3}), Variant(5));
    // The integer 3 comes back as the double 1.5, so the kind of the result is set by the method,
    // not by the argument.
    EXPECT_EQ(c->call("Half", {3}), Variant(1.5));
    // Non-ASCII text has to cross the wire both ways intact for the upper-case result to match.
    EXPECT_EQ(c->call("Upper", {"ação"}), Variant("AÇÃO"));
    EXPECT_EQ(c->call("Negate", {true}), Variant(false));
    const QDateTime when(QDate(2024, 2, 28), QTime(23, 59, 59, 999));
    EXPECT_EQ(c->call("NextDay", {when}), Variant(when.addDays(1)));
    // A method that returns nothing gives an empty Variant.
    EXPECT_TRUE(c->call("Sleep", {0}).isEmpty());
    // Echo must return every kind unchanged, including an empty Variant as distinct from null, and
    // bytes that hold a zero byte; describe names the value that failed.
    for (const Variant& v : {Variant(), Variant::null(), Variant(-7), Variant(0.25), Variant("x"), Variant(true),
                             Variant(QByteArray("\0\1", 2)), Variant(when)})
        EXPECT_EQ(c->call("Echo", {v}), v) << describe(v).toStdString();
}

TEST_F(ObjectServerTest, ClassIsFoundByIdentifierInAnyCaseOrByProgIdWhenNoIdentifierIsGiven)
{
    // The class identifier is matched without regard to case.
    auto lower = connection(QString::fromLatin1(kCounterClsid).toLower());
    EXPECT_NO_THROW(lower->open());
    // With no identifier, an upper-cased prog id still finds the class.
    auto byProgId = connection(QString(), QString::fromLatin1(kCounterProgId).toUpper());
    EXPECT_NO_THROW(byProgId->open());
    // An identifier that matches wins over a prog id that matches nothing.
    auto identifierWins = connection(QString::fromLatin1(kCounterClsid), QStringLiteral("No.Such"));
    EXPECT_NO_THROW(identifierWins->open());
    // Each of the three opens made one object.
    EXPECT_EQ(server.liveObjects(), 3);
}

TEST_F(ObjectServerTest, UnknownClassIsRefusedAndCreatesNothing)
{
    // A well-formed identifier that is not registered and a string that is no GUID at all get the
    // same refusal.
    for (const QString& clsid :
         {QStringLiteral("{00000000-1111-2222-3333-444444444444}"), QStringLiteral("not a guid")}) {
        auto c = connection(clsid);
        const RemoteError e = remoteErrorOf([&] { c->open(); });
        EXPECT_EQ(e.code(), hresult::ClassNotRegistered);
        // The message ends with the identifier exactly as the client sent it.
        EXPECT_EQ(e.message(), "Class not registered: " + clsid);
        EXPECT_FALSE(c->isConnected());
    }
    // No refused open leaves an object behind.
    EXPECT_EQ(server.liveObjects(), 0);
}

TEST_F(ObjectServerTest, FactoryFailureReachesTheClientWithItsMessage)
{
    // A class whose factory throws: the exception's text becomes the open's error message, with
    // code Unexpected.
    ServerClass failing;
    failing.clsid = QUuid::fromString(QLatin1String("{A1A1A1A1-0000-0000-0000-000000000001}"));
    failing.factory = []() -> std::unique_ptr<ServerObject> {
        throw std::runtime_error("Failed to get data for 'ForceChange'");
    };
    server.registerClass(failing);
    auto c = connection(QStringLiteral("{A1A1A1A1-0000-0000-0000-000000000001}"));
    const RemoteError e = remoteErrorOf([&] { c->open(); });
    EXPECT_EQ(e.message(), "Failed to get data for 'ForceChange'");
    EXPECT_EQ(e.code(), hresult::Unexpected);
    EXPECT_FALSE(c->isConnected());
}

TEST_F(ObjectServerTest, RefusedCallsRunNoBodyAndTheConnectionGoesOn)
{
    auto c = opened();
    // An unknown method name is refused with its own code and a fixed message.
    const RemoteError unknown = remoteErrorOf([&] { c->call("Nova_Chave", {"taskarions"}); });
    EXPECT_EQ(unknown.message(), "Unknown name.");
    EXPECT_EQ(unknown.code(), qint32(0x80020006));
    EXPECT_EQ(remoteErrorOf([&] { c->call("NotBuilt"); }).message(), "Unknown name.");
    // Increment takes no arguments, so passing one is refused for its count.
    const RemoteError count = remoteErrorOf([&] { c->call("Increment", {1}); });
    EXPECT_EQ(count.message(), "Invalid number of parameters.");
    EXPECT_EQ(count.code(), qint32(0x8002000E));
    // Increment giving 1 here shows that the refused Increment ran no body and that the connection
    // still works after three refusals.
    EXPECT_EQ(c->call("Increment"), Variant(1));
}

TEST_F(ObjectServerTest, ServerErrorTextArrivesUnchanged)
{
    auto c = opened();
    // Non-ASCII letters and a CR LF line break must reach the client unaltered.
    const QString text = QStringLiteral("Tabela 'cfgs' não encontrada\r\nLinha 2");
    const RemoteError plain = remoteErrorOf([&] { c->call("Fail", {text}); });
    EXPECT_EQ(plain.message(), text);
    EXPECT_EQ(plain.code(), hresult::Unexpected);
    // An error raised with an explicit code keeps that code instead of Unexpected.
    const RemoteError coded = remoteErrorOf([&] { c->call("FailWithCode", {qint32(0x80004005), "Unspecified"}); });
    EXPECT_EQ(coded.code(), qint32(0x80004005));
    EXPECT_EQ(coded.message(), "Unspecified");
    // A text where Add wants an integer fails in the conversion of the argument, with a message
    // that names both kinds.
    const RemoteError conversion = remoteErrorOf([&] { c->call("Add", {"x", 1}); });
    EXPECT_EQ(conversion.message(), "Could not convert variant of type (String) into type (Integer)");
    // None of these errors closes the connection.
    EXPECT_TRUE(c->isConnected());
    EXPECT_EQ(c->call("Add", {1, 1}), Variant(2));
}

TEST_F(ObjectServerTest, ProviderCallsTravelAsOrdinaryCalls)
{
    auto c = opened();
    // A provider call goes through the ordinary call path; its result is a blob of CBOR whose map
    // names the provider that was asked for.
    const Variant packet = c->call("AS_GetRecords", {"dsp_clientes", -1});
    ASSERT_EQ(packet.kind(), ValueKind::Blob);
    EXPECT_EQ(QCborValue::fromCbor(packet.toBytes()).toMap().value(QStringLiteral("provider")).toString(),
              "dsp_clientes");
}

TEST_F(ObjectServerTest, TwoConnectionsKeepTheirOwnObjectsOnTheirOwnThreads)
{
    // Two connections opened one after the other get separate counters: three Increments on a
    // leave b's first Increment at 1.
    auto a = opened();
    auto b = opened();
    a->call("Increment");
    a->call("Increment");
    EXPECT_EQ(a->call("Increment"), Variant(3));
    EXPECT_EQ(b->call("Increment"), Variant(1));
    // Each connection's object runs on a thread of its own, and always on the same one.
    EXPECT_NE(a->call("ThreadName"), b->call("ThreadName"));
    EXPECT_EQ(a->call("ThreadName"), a->call("ThreadName"));
}

TEST_F(ObjectServerTest, CallsOfDifferentConnectionsRunInParallel)
{
    // a waits inside its call until b's call signals it: serialised calls could never meet.
    auto b = opened();
    // The waiter builds its own SocketConnection inside its thread, so its blocking WaitFor holds
    // only that thread while the main thread goes on to send the signal.
    Variant met;
    std::thread waiter([&, port = server.tcpPort()] {
        SocketConnection a;
        a.setPort(port);
        a.setServerGuid(QString::fromLatin1(kCounterClsid));
        a.open();
        met = a.call("WaitFor", {"parallel"});
    });
    // The signal is sent only once the waiter's object exists, so that both objects are open on
    // the server when b signals.
    ASSERT_TRUE(waitUntil([&] { return server.liveObjects() == 2; }));
    b->call("Signal", {"parallel"});
    waiter.join();
    // true means the waiting call saw the signal sent by the other connection's call.
    EXPECT_EQ(met, Variant(true));
}

TEST_F(ObjectServerTest, ObjectIsDestroyedOnItsThreadWhenItsConnectionCloses)
{
    int lastReleased = 0;
    // Counts each emission, so the checks below can tell one emission from none or several.
    QObject::connect(&server, &ObjectServer::lastObjectReleased, [&] { ++lastReleased; });
    auto a = opened();
    auto b = opened();
    EXPECT_EQ(CounterObject::live, 2);
    // Closing a connection destroys its object on the server's side asynchronously, hence the wait
    // rather than an immediate check.
    a->close();
    ASSERT_TRUE(waitUntil([&] { return CounterObject::live == 1; }));
    // The other connection's object is untouched and still answers.
    EXPECT_EQ(b->call("Increment"), Variant(1));
    // Destroying the connection object, without calling close, also ends its server object, and
    // since it is the last one the signal fires once.
    b.reset();
    ASSERT_TRUE(waitUntil([&] { return lastReleased == 1; }));
    EXPECT_EQ(server.liveObjects(), 0);
    EXPECT_EQ(CounterObject::live, 0);
    // Both objects were destroyed on their own threads.
    EXPECT_EQ(CounterObject::destroyedElsewhere, 0);
}

// A client that opens and leaves before the server's thread looks at the count still ends the server.
TEST_F(ObjectServerTest, AnObjectGoneBeforeTheCountIsLookedAtStillCountsAsTheLastOne)
{
    int lastReleased = 0;
    QObject::connect(&server, &ObjectServer::lastObjectReleased, [&] { ++lastReleased; });
    // Opens a connection and destroys it at once.
    opened().reset();
    // Sleeps in steps of 10 ms, for at most 500 steps (5 s), without processing events, so the
    // count reaches zero while the server's notices still wait in this thread's queue.
    for (int i = 0; i < 500 && server.liveObjects() != 0; ++i)
        QThread::msleep(10); // no events meanwhile: the count's notices wait in the queue
    ASSERT_EQ(server.liveObjects(), 0);
    // Once events run again, the object that already left must still raise lastObjectReleased
    // exactly once.
    ASSERT_TRUE(waitUntil([&] { return lastReleased == 1; }));
}

// Its open unanswered, a connection arriving while such a server ends is linked again by TkSocket.
TEST_F(ObjectServerTest, AServerThatEndsWithItsLastObjectOpensNoNewOneOnceItIsGone)
{
    // In this mode the server ends when its last object goes.
    server.setEndsWhenIdle(true);
    auto a = opened();
    auto b = opened();
    a.reset();
    ASSERT_TRUE(waitUntil([&] { return server.liveObjects() == 1; }));
    // Opening while one object still lives succeeds; the temporary connection is destroyed at the
    // end of the statement.
    EXPECT_EQ(opened()->call("Increment"), Variant(1)) << "while one object lives, new ones open";
    b.reset();
    // Once both a and b are gone, no object lives and the server has ended.
    ASSERT_TRUE(waitUntil([&] { return server.liveObjects() == 0; }));
    auto late = connection();
    const RemoteError refused = remoteErrorOf([&] { late->open(); });
    // A late open is refused as Disconnected rather than creating an object; the message is
    // printed if the code differs.
    EXPECT_EQ(refused.code(), hresult::Disconnected) << refused.message().toStdString();
    EXPECT_EQ(server.liveObjects(), 0);
    EXPECT_EQ(CounterObject::live, 0);
}

TEST_F(ObjectServerTest, StopEndsOpenConnectionsAndTheirCallsFailInsteadOfHanging)
{
    auto a = opened();
    auto b = opened();
    // stop destroys every object before it returns, so the counts can be checked at once without
    // waiting.
    server.stop();
    EXPECT_EQ(server.liveObjects(), 0);
    EXPECT_EQ(CounterObject::live, 0);
    // A call on a connection that stop ended fails with Disconnected, and with a message that
    // mentions the connection being lost, instead of hanging.
    const RemoteError e = remoteErrorOf([&] { a->call("Increment"); });
    EXPECT_EQ(e.code(), hresult::Disconnected);
    EXPECT_NE(e.message().indexOf(QLatin1String("lost")), -1) << e.message().toStdString();
    EXPECT_FALSE(a->isConnected());
}

TEST(ObjectServerLocal, ServesOnALocalSocket)
{
    // A server built here rather than from the fixture, serving only on a local socket.
    ObjectServer server;
    server.registerClass(CounterObject::serverClass());
    // The process id in the name keeps runs that happen at the same time apart.
    const QString name = QStringLiteral("taskarion-test-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(server.listenLocal(name)) << server.errorString().toStdString();
    ObjectServer second;
    // A second server may not take a name that a live server answers on.
    EXPECT_FALSE(second.listenLocal(name)) << "a name that somebody answers on is not taken over";

    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(10000));
    // Both requests are written before any answer is read, so the server has to handle a call that
    // arrives right behind its open.
    socket.write(wire::encode(wire::OpenRequest{QString::fromLatin1(kCounterClsid), {}}));
    socket.write(wire::encode(wire::CallRequest{7, QStringLiteral("Add"), {20, 22}}));
    FrameReader reader(&socket);
    QList<QCborMap> answers;
    QByteArray payload;
    // Waits up to 10 s at a time for more bytes, and after each wait takes every frame that is
    // complete, until it has two answers.
    while (answers.size() < 2 && socket.waitForReadyRead(10000))
        while (reader.readFrame(&payload))
            answers << decodeFrame(payload);
    ASSERT_EQ(answers.size(), 2);
    // The first answer is the open's acknowledgment, the second the result of call 7: 20 + 22 =
    // 42.
    EXPECT_EQ(wire::operation(answers[0]), "opened");
    const auto reply = wire::parseReply(answers[1]);
    ASSERT_TRUE(std::holds_alternative<wire::ResultReply>(reply));
    EXPECT_EQ(std::get<wire::ResultReply>(reply).id, 7);
    EXPECT_EQ(std::get<wire::ResultReply>(reply).value, Variant(42));
}

TEST(ObjectServerLocal, SocketFileThatNobodyAnswersIsTakenOver)
{
    // A file of the socket's name in the temporary folder, which nobody listens on.
    const QString name = QStringLiteral("taskarion-stale-%1").arg(QCoreApplication::applicationPid());
    QFile stale(QDir::tempPath() + u'/' + name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ObjectServer server;
    // listenLocal must take over such a file instead of failing.
    EXPECT_TRUE(server.listenLocal(name)) << server.errorString().toStdString();
}

} // namespace
