// TkSocket's hand-over of a client connection, seen from the server: a message on the server's
// hand-over socket, from a peer standing for TkSocket.
#include "platform/remoting/frame.h"
#include "platform/remoting/handover.h"
#include "platform/remoting/localservername.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/tests/rawpeer.h"
#include "platform/remoting/tests/servertestfixture.h"
#include "platform/testsupport/waituntil.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tk::remoting;
using namespace tk::remoting::testing;

namespace {

// answer() returns this both on timeout and on a close without data, so a real reply byte of 0
// could not be told apart from either.
constexpr char kNoAnswer = 0;

// A blocking local socket to the server's hand-over name.
class HandoverPeer
{
public:
    explicit HandoverPeer(const QString& name)
    {
        // The socket file is looked for under the temporary directory, where a Qt local server
        // name without a path lives on Unix.
        const QByteArray path = QFile::encodeName(QDir::tempPath() + u'/' + name);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most sizeof(sun_path) - 1 bytes are copied, so the zeroed address keeps a terminating
        // byte; a longer path is cut short and would point elsewhere.
        std::memcpy(address.sun_path, path.constData(),
                    size_t(qMin<qsizetype>(path.size(), sizeof(address.sun_path) - 1)));
        // SOCK_CLOEXEC keeps this descriptor out of any child processes; the socket stays
        // blocking, which answer relies on after poll.
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // On a failed connect the descriptor is closed and set to -1, so connected() reports it
        // and the destructor does not close it twice.
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~HandoverPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_fd >= 0; }

    // Bytes and descriptors go out in one sendmsg, so the descriptors travel as SCM_RIGHTS data
    // attached to the first bytes of the message.
    void send(const QByteArray& bytes, const std::vector<int>& descriptors)
    {
        iovec data{const_cast<char*>(bytes.constData()), size_t(bytes.size())};
        std::vector<char> control(CMSG_SPACE(sizeof(int) * descriptors.size()));
        msghdr header{};
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        // With no descriptors no control data is attached and only plain bytes are sent, which the
        // NoDescriptor case uses.
        if (!descriptors.empty()) {
            header.msg_control = control.data();
            header.msg_controllen = control.size();
            cmsghdr* c = CMSG_FIRSTHDR(&header);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            // CMSG_LEN gives the length without trailing padding, while the buffer above is sized
            // with CMSG_SPACE; for two descriptors the data part is 8 bytes.
            c->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
            std::memcpy(CMSG_DATA(c), descriptors.data(), sizeof(int) * descriptors.size());
        }
        // MSG_NOSIGNAL makes a write to a closed server end fail with an error instead of raising
        // SIGPIPE in the test process; a short write fails the test.
        ASSERT_EQ(::sendmsg(m_fd, &header, MSG_NOSIGNAL), bytes.size());
    }
    // Closing only the writing side lets the server see end of stream while this peer can still
    // read its answer.
    void closeWriting() { ::shutdown(m_fd, SHUT_WR); }

    // The server's one-byte answer; kNoAnswer when it closes without one or stays silent.
    char answer(int timeoutMs = 10000)
    {
        pollfd p{m_fd, POLLIN, 0};
        char reply = kNoAnswer;
        // A read that returns 0 at end of stream or fails also ends in kNoAnswer.
        if (::poll(&p, 1, timeoutMs) == 1 && ::read(m_fd, &reply, 1) == 1)
            return reply;
        return kNoAnswer;
    }

private:
    int m_fd = -1;
};

// A TCP connection whose client end the test holds, and whose server end is handed over.
struct TcpPair
{
    TcpPair()
    {
        // Port 0 lets the system pick a free loopback port, so runs do not clash.
        listener.listen(QHostAddress::LocalHost, 0);
        peer.connectTo(listener.serverPort());
        listener.waitForNewConnection(5000);
        accepted.reset(listener.nextPendingConnection());
    }
    // The accepted socket still owns this descriptor; SCM_RIGHTS gives the server its own copy,
    // and the two stay open independently.
    int descriptor() const { return int(accepted->socketDescriptor()); }

    QTcpServer listener;
    RawPeer peer;
    // Held by pointer so a test can drop the test's copy once handed over, leaving the server's
    // copy as the only server end.
    std::unique_ptr<QTcpSocket> accepted;
};

QByteArray openingFrame()
{
    // The open a client sends first, naming the counter class; it is carried in the hand-over
    // message, not sent on the TCP connection.
    return encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("open")},
                                {QStringLiteral("clsid"), QString::fromLatin1(kCounterClsid)}});
}

QByteArray callFrame(qint64 id)
{
    return encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("call")},
                                {QStringLiteral("id"), id},
                                {QStringLiteral("method"), QStringLiteral("Increment")}});
}

class Handover : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Listening is a precondition for every test here, since the hand-over socket name is
        // derived from localName.
        ASSERT_TRUE(server.listenLocal(localName)) << server.errorString().toStdString();
    }

    // A hand-over as TkSocket makes it, with the client's opening and a call behind it.
    void handOverWorks()
    {
        TcpPair client;
        HandoverPeer tkSocket(handover::serverName(localName));
        ASSERT_TRUE(tkSocket.connected());
        // The framed opening and call 1 stand for bytes TkSocket already read from the client; the
        // server must act on them as if they came over the handed-over connection.
        tkSocket.send(handover::message(openingFrame() + callFrame(1)), {client.descriptor()});
        EXPECT_EQ(tkSocket.answer(), handover::kAccepted);
        // Dropping the test's copy of the server end leaves only the server's copy.
        client.accepted.reset(); // TkSocket lets go of its copy
        EXPECT_EQ(client.peer.readMap().value(QStringLiteral("op")).toString(), "opened");
        // The replayed call takes the counter from 0 to 1; the live call below takes it to 2, so
        // both reach the same object.
        EXPECT_EQ(client.peer.readMap().value(QStringLiteral("value")).toInteger(), 1);
        client.peer.sendCall(2, QStringLiteral("Increment"), {});
        EXPECT_EQ(client.peer.readMap().value(QStringLiteral("value")).toInteger(), 2);
    }

    // The process id keeps parallel test processes from sharing one socket name.
    const QString localName = QStringLiteral("taskarion-handover-test-%1").arg(QCoreApplication::applicationPid());
};

TEST_F(Handover, TheServerTakesTheClientAndAnswersItsOpeningAndWhatFollowed) { handOverWorks(); }

TEST_F(Handover, AClientThatClosedMeanwhileEndsItsConnectionQuietly)
{
    TcpPair client;
    // The client end is reset before the hand-over, so the server receives a descriptor for a
    // connection already gone.
    client.peer.socket().abort();
    HandoverPeer tkSocket(handover::serverName(localName));
    tkSocket.send(handover::message(openingFrame()), {client.descriptor()});
    // Either answer is acceptable for a dead client, so the reply is waited for briefly and not
    // checked.
    tkSocket.answer(2000);
    client.accepted.reset();
    // Whatever the server did with the dead connection, no object may be left, and a good
    // hand-over must still work afterwards.
    EXPECT_TRUE(tk::testing::waitUntil([&] { return server.liveObjects() == 0; }));
    handOverWorks();
}

struct BadHandover
{
    const char* label;
    // Sends the bad message; the descriptors it needs come from make.
    std::function<void(HandoverPeer&)> send;
    char answer;
};

// Lets gtest print a case by its label instead of the raw bytes of its std::function.
void PrintTo(const BadHandover& c, std::ostream* os) { *os << c.label; }

int openFile()
{
    // Static, so the file and its descriptor stay open for the rest of the process after openFile
    // returns.
    static QTemporaryFile file;
    file.open();
    return int(file.handle());
}

class BadHandovers : public Handover, public ::testing::WithParamInterface<BadHandover>
{
};

// A bad message is refused, or dropped when the peer closes mid-message; the server serves on.
TEST_P(BadHandovers, AreRefusedAndTheServerServesOn)
{
    {
        // Scoped so the hand-over socket is closed before the server's state is checked.
        HandoverPeer tkSocket(handover::serverName(localName));
        ASSERT_TRUE(tkSocket.connected());
        GetParam().send(tkSocket);
        EXPECT_EQ(tkSocket.answer(), GetParam().answer);
    }
    EXPECT_EQ(server.liveObjects(), 0) << "no object was opened";
    handOverWorks();
    EXPECT_EQ(opened()->call(QStringLiteral("Increment")), Variant(1)) << "direct connections are served too";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadHandovers,
    ::testing::Values(BadHandover{"NoDescriptor",
                                  [](HandoverPeer& p) { p.send(handover::message(openingFrame()), {}); },
                                  handover::kRefused},
                      BadHandover{"PipeForASocket",
                                  [](HandoverPeer& p) {
                                      int ends[2];
                                      ASSERT_EQ(::pipe(ends), 0);
                                      // The read end of a pipe stands where a socket is expected;
                                      // both local ends can close at once, as the server holds its
                                      // own copy.
                                      p.send(handover::message(openingFrame()), {ends[0]});
                                      ::close(ends[0]);
                                      ::close(ends[1]);
                                  },
                                  handover::kRefused},
                      BadHandover{"FileForASocket",
                                  [](HandoverPeer& p) { p.send(handover::message(openingFrame()), {openFile()}); },
                                  handover::kRefused},
                      BadHandover{"LocalSocketForATcpOne",
                                  [](HandoverPeer& p) {
                                      int ends[2];
                                      // A local stream socket is a socket, but not a TCP one, and
                                      // must be refused all the same.
                                      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
                                      p.send(handover::message(openingFrame()), {ends[0]});
                                      ::close(ends[0]);
                                      ::close(ends[1]);
                                  },
                                  handover::kRefused},
                      BadHandover{"TwoDescriptors",
                                  [](HandoverPeer& p) {
                                      TcpPair a, b;
                                      // One message with two descriptors is refused as a whole,
                                      // not served with the first of them.
                                      p.send(handover::message(openingFrame()), {a.descriptor(), b.descriptor()});
                                  },
                                  handover::kRefused},
                      BadHandover{"LengthBeyondTheLimit",
                                  [](HandoverPeer& p) {
                                      TcpPair a;
                                      QByteArray header(4, '\0');
                                      // The length alone is over the limit and no body follows, so
                                      // the refusal must come within answer's timeout from the
                                      // header.
                                      qToBigEndian<quint32>(quint32(handover::kMaxBytes + 1), header.data());
                                      p.send(header, {a.descriptor()});
                                  },
                                  handover::kRefused},
                      BadHandover{"PeerClosingMidMessage",
                                  [](HandoverPeer& p) {
                                      TcpPair a;
                                      // Only the first 10 bytes reach the server before writing is
                                      // shut down, so the message ends part way.
                                      p.send(handover::message(openingFrame()).left(10), {a.descriptor()});
                                      p.closeWriting();
                                  },
                                  handover::kRefused}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
