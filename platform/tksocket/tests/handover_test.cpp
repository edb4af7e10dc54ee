// TkSocket gives each client connection to its server program, and relays it where the program will
// not take it.
#include "platform/remoting/frame.h"
#include "platform/remoting/handover.h"
#include "platform/remoting/tests/rawpeer.h"
#include "platform/testsupport/waituntil.h"
#include "platform/tksocket/tests/tksocketfixture.h"

#include <QLocalServer>
#include <QLocalSocket>

using namespace tk::remoting;
using namespace tk::tksocket::testing;
using tk::testing::waitUntil;

namespace {

class Handover : public TkSocketTest
{
protected:
    int held()
    {
        // Reads activeRelays from the SocketServer inside relay, the count of client connections
        // TkSocket still holds.
        return relay->with([](tk::tksocket::SocketServer& s) { return s.activeRelays(); });
    }
};

TEST_F(Handover, AClientKeepsItsServerObjectWhenTkSocketIsGone)
{
    serverListens();
    auto c = client();
    c->open();
    EXPECT_EQ(c->call("Increment"), Variant(1));
    // Once the open has handed the connection to the server program, TkSocket counts nothing for
    // it.
    EXPECT_TRUE(waitUntil([&] { return held() == 0; })) << "TkSocket holds nothing of the client";
    // Destroys the SocketServer; the next call still reaches the same object, which now answers 2.
    relay.reset();
    EXPECT_EQ(c->call("Increment"), Variant(2));
}

TEST_F(Handover, CallsSentTogetherWithTheOpeningAreAnsweredInOrder)
{
    serverListens();
    tk::remoting::testing::RawPeer peer;
    ASSERT_TRUE(peer.connectTo(port));
    auto call = [](qint64 id) {
        return encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("call")},
                                    {QStringLiteral("id"), id},
                                    {QStringLiteral("method"), QStringLiteral("Increment")}});
    };
    // The open and both calls go out in one write, before any answer, so the server must handle
    // the calls queued behind the opening.
    peer.sendBytes(
        encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("open")},
                             {QStringLiteral("clsid"), QString::fromLatin1(tk::remoting::testing::kCounterClsid)}})
        + call(1) + call(2));
    // Answers come in the order sent: first "opened", then the results 1 and 2.
    EXPECT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "opened");
    EXPECT_EQ(peer.readMap().value(QStringLiteral("value")).toInteger(), 1);
    EXPECT_EQ(peer.readMap().value(QStringLiteral("value")).toInteger(), 2);
}

// A program's hand-over socket that reads what comes and answers with one byte, or closes when the
// byte is 0; a program that ends stops taking hand-overs after the first.
class ProgramAnswering : public QLocalServer
{
public:
    // Both values are captured for every connection; with ends set, close() stops the server from
    // listening after its first link.
    ProgramAnswering(char reply, bool ends)
    {
        connect(this, &QLocalServer::newConnection, this, [this, reply, ends] {
            QLocalSocket* s = nextPendingConnection();
            if (ends)
                close();
            // Whatever bytes arrive are read and dropped; reply 0 writes nothing, so the link just
            // closes.
            connect(s, &QIODevice::readyRead, s, [s, reply] {
                s->readAll();
                if (reply)
                    s->write(&reply, 1);
                s->disconnectFromServer();
            });
        });
    }
};

struct HandoverAnswer
{
    const char* label;
    // The single byte the program answers with; 0 means no answer, only a close.
    char reply;
    // Whether the program stops taking hand-overs after the first.
    bool ends;
    // Empty: the client is relayed and served.
    const char* failure;
};

// Lets gtest print a parameter as its label.
void PrintTo(const HandoverAnswer& a, std::ostream* os) { *os << a.label; }

class HandoverAnswers : public Handover, public ::testing::WithParamInterface<HandoverAnswer>
{
};

TEST_P(HandoverAnswers, DecideBetweenRelayAndAClearError)
{
    tk::testing::ObjectThread<ProgramAnswering> program([&] {
        auto p = std::make_unique<ProgramAnswering>(GetParam().reply, GetParam().ends);
        // The program listens on the hand-over name made from the program's local server name,
        // which TkSocket tries first.
        p->listen(handover::serverName(tk::remoting::localServerName(this->program)));
        return p;
    });
    serverListens(); // the hand-over name is taken: the server serves its local socket only
    // A 500 ms limit keeps the failing rows short.
    setStartTimeout(500);
    const QString failure = QString::fromLatin1(GetParam().failure);
    std::vector<std::unique_ptr<SocketConnection>> clients;
    // Two clients per row show the outcome repeats; in the ending row the second finds no
    // hand-over socket and is relayed, so held becomes 2.
    for (int client = 0; client < 2; ++client) {
        auto& c = clients.emplace_back(this->client());
        const RemoteError error = remoteErrorOf([&] { c->open(); });
        if (failure.isEmpty()) {
            EXPECT_EQ(error.code(), 0) << error.message().toStdString();
            EXPECT_EQ(c->call("Increment"), Variant(1));
            // Relayed clients stay held: after the first 1, after the second 2.
            EXPECT_EQ(held(), client + 1) << "TkSocket relays the client";
        } else {
            // A failed hand-over fails the open with ServerExecFailure and a message naming the
            // program and the reason.
            EXPECT_EQ(error.code(), hresult::ServerExecFailure);
            EXPECT_EQ(error.message(),
                      QStringLiteral("The server program %1 did not take over the connection: %2")
                          .arg(this->program, failure));
        }
    }
}

// Four answers: refused and ended are relayed, a silent close or an unknown byte fails the open;
// the label names each instance.
INSTANTIATE_TEST_SUITE_P(
    Table, HandoverAnswers,
    ::testing::Values(HandoverAnswer{"Refused", handover::kRefused, false, ""},
                      HandoverAnswer{"ClosedWithoutAWord", 0, false, "it closed without an answer"},
                      // linked again, it finds only the local socket: relayed
                      HandoverAnswer{"ClosedWithoutAWordAndEnded", 0, true, ""},
                      HandoverAnswer{"UnknownAnswer", 'X', false, "it gave no answer TkSocket knows"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
