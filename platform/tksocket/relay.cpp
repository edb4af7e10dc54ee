/*
 * Drives one client connection through stages. readOpening collects and checks the opening frame,
 * and link asks a ServerLink to reach the program. onLinked then either queues handOver, when the
 * hand-over name answered, or sets up two BytePumps. A refused hand-over drops that name and links
 * again in order to relay, and a program that closes before answering is linked anew until the
 * link deadline. Each side's end is recorded in m_clientClosed and m_serverClosed, and finished
 * follows once both are set.
 */
#include "platform/tksocket/relay.h"

#include "platform/remoting/handover.h"
#include "platform/remoting/localservername.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/streamsocket.h"
#include "platform/tksocket/bytepump.h"
#include "platform/tksocket/handoversender.h"
#include "platform/tksocket/serverlink.h"
#include "platform/tksocket/socketclass.h"

#include <QLocalSocket>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace tk::tksocket {

namespace remoting = tk::remoting;
namespace streamsocket = tk::remoting::streamsocket;

namespace {
// Applied to both sockets once relaying begins, so that neither takes in much more than this that
// the other side has not yet accepted.
constexpr qint64 kReadAhead = 1024 * 1024;
// A program that was ending is given a moment to go before it is linked again.
constexpr int kRelinkMs = 50;
} // namespace

Relay::Relay(QTcpSocket* client, LaunchGate& gate, const RelaySettings& settings, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_gate(gate)
    , m_settings(settings)
    , m_reader(client, kMaxOpeningSize)
    , m_openTimer(new QTimer(this))
{
    // The relay owns the client, so deleting the relay also closes the connection.
    client->setParent(this);
    client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Nothing more than an opening is taken in until the link stands.
    client->setReadBufferSize(kMaxOpeningSize + 4);
    connect(client, &QIODevice::readyRead, this, &Relay::readOpening);
    m_openTimer->setSingleShot(true);
    connect(m_openTimer, &QTimer::timeout, this, [this] {
        refuse(remoting::hresult::Timeout,
               QStringLiteral("No open within %1 seconds: the connection is closed")
                   .arg(m_settings.openTimeoutMs / 1000.0));
    });
    // While this timer runs, awaitsServer reports the relay as still waiting, which lets
    // SocketServer::makeRoom displace it.
    m_openTimer->start(m_settings.openTimeoutMs);
    streamsocket::onClosed(client, this, [this] { onClientClosed(); });
    // Bytes may have arrived before readyRead was connected, so they are read now instead of
    // waiting for the next signal.
    readOpening();
}

Relay::~Relay()
{
    // A descriptor still held from an undecided hand-over is closed together with the relay.
    if (m_handedOver >= 0)
        ::close(m_handedOver);
}

// True before the opening arrives and while a link is being sought; false while handing over or
// relaying, and after finishing.
bool Relay::awaitsServer() const { return !m_finished && (m_openTimer->isActive() || m_link); }

void Relay::readOpening()
{
    QByteArray payload;
    // readFrame returns false both for an incomplete frame and for bad input; only failed() tells
    // the two apart, and an incomplete frame simply waits for more bytes.
    if (!m_reader.readFrame(&payload)) {
        if (m_reader.failed())
            refuse(remoting::hresult::InvalidData, m_reader.errorString());
        return;
    }
    disconnect(m_client, &QIODevice::readyRead, this, &Relay::readOpening);
    m_openTimer->stop();
    SocketClass socketClass;
    try {
        const QCborMap map = remoting::decodeFrame(payload, kMaxOpeningItems);
        if (remoting::wire::operation(map) != QLatin1String("open"))
            throw remoting::RemoteError(QStringLiteral("Malformed message: a connection must begin with an open"),
                                        remoting::hresult::InvalidData);
        const remoting::wire::OpenRequest open = remoting::wire::parseOpen(map);
        // Every RemoteError, whether from decoding, a wrong operation or an unknown class, is
        // turned into an error reply to the client carrying its code.
        socketClass = findSocketClass(open.clsid, open.progId);
    } catch (const remoting::RemoteError& e) {
        refuse(e.code(), e.message());
        return;
    }
    // The opening is kept as whole frame bytes so that it can be sent again to each program linked
    // after a relink.
    m_opening = remoting::frameBytes(payload);
    m_programPath = socketClass.programPath;
    const QString local = remoting::localServerName(m_programPath);
    // With hand-over supported, the hand-over name is tried first and the plain local name second;
    // onLinked tells them apart by which one answered.
    m_names = remoting::handover::supported() ? QStringList{remoting::handover::serverName(local), local}
                                              : QStringList{local};
    // There is one deadline for the whole start, kept across relinks, so restarting the program
    // never stretches the total wait beyond startTimeoutMs.
    m_linkDeadline = QDeadlineTimer(m_settings.startTimeoutMs);
    link();
}

void Relay::link()
{
    // Each ServerLink gets only the time that is left, and at least 1 ms, so an expired deadline
    // still allows one round of tries before the link fails.
    const int leftMs = int(qMax<qint64>(m_linkDeadline.remainingTime(), 1));
    m_link = new ServerLink(m_programPath, m_names, m_gate, m_settings.starter, leftMs, this);
    connect(m_link, &ServerLink::connected, this, &Relay::onLinked);
    connect(m_link, &ServerLink::failed, this,
            [this](const QString& message) { refuse(remoting::hresult::ServerExecFailure, message); });
    m_link->start();
}

void Relay::onLinked()
{
    // Hand-over applies only when two names were offered and the first of them, the hand-over
    // socket, is the one that answered.
    const bool handingOver = m_names.size() > 1 && m_link->linkedName() == m_names.first();
    QLocalSocket* socket = m_link->takeSocket();
    m_link->deleteLater();
    m_link = nullptr;
    if (handingOver) {
        // The link may stand at once, inside the client's own signal: the client goes from the event loop.
        socket->setParent(this);
        QMetaObject::invokeMethod(
            this, [this, socket] { handOver(socket); }, Qt::QueuedConnection);
        return;
    }
    // After a refused hand-over, m_client is null and the client exists only as m_handedOver;
    // adoptClient turns it back into a socket, and if that fails the new link socket is dropped.
    if (!m_client && !adoptClient()) {
        delete socket;
        return;
    }
    m_server = socket;
    m_server->setParent(this);
    streamsocket::onClosed(m_server, this, [this] { onServerClosed(); });

    streamsocket::setReadBufferSize(m_client, kReadAhead);
    streamsocket::setReadBufferSize(m_server, kReadAhead);
    m_toClient = new BytePump(m_server, m_client, this);
    // The program's first reply shows that it answered the opening; until then no client bytes are
    // pumped to it.
    connect(m_server, &QIODevice::readyRead, this, &Relay::onServerAnswered);
    m_server->write(m_opening);
    streamsocket::flush(m_server);
}

// TkSocket lets go of the client once the program has it; the program then reads on from where
// TkSocket stopped, the opening first.
void Relay::handOver(QLocalSocket* channel)
{
    if (m_client) {
        // A duplicate descriptor keeps the connection alive after the QTcpSocket is deleted. If
        // dup fails, the hand-over name is dropped and the relay links to the plain name instead.
        m_handedOver = ::dup(int(m_client->socketDescriptor()));
        if (m_handedOver < 0) {
            delete channel;
            m_names = m_names.mid(1);
            link();
            return;
        }
        // Bytes the client sent after its opening are read out before the socket goes, so that
        // they travel along with the opening.
        m_behind += m_client->readAll();
        m_client->disconnect(this);
        delete m_client;
        m_client = nullptr;
    }
    // When m_client is already null, this is a repeat hand-over after a relink, and the descriptor
    // kept from the first attempt is sent again.
    auto* sender = new HandoverSender(channel, m_handedOver, m_opening + m_behind, m_settings.handoverTimeoutMs, this);
    connect(sender, &HandoverSender::accepted, this, [this] {
        ::close(std::exchange(m_handedOver, -1));
        m_clientClosed = m_serverClosed = true;
        finishWhenBothClosed();
    });
    connect(sender, &HandoverSender::refused, this, &Relay::relayInstead);
    connect(sender, &HandoverSender::unanswered, this, [this, sender] {
        sender->deleteLater();
        // A program that closes without answering was ending; while the deadline holds, a short
        // pause lets it go before linking again, which may start it anew.
        if (m_linkDeadline.hasExpired())
            failHandedOver(QStringLiteral("it closed without an answer"));
        else
            QTimer::singleShot(kRelinkMs, this, &Relay::link);
    });
    connect(sender, &HandoverSender::lost, this, &Relay::failHandedOver);
    sender->start();
}

void Relay::relayInstead()
{
    // Dropping the first name leaves only the plain local name, so the next link relays bytes
    // instead of handing over.
    m_names = m_names.mid(1);
    link();
}

bool Relay::adoptClient()
{
    m_client = new QTcpSocket(this);
    // The descriptor leaves m_handedOver here whether or not the socket accepts it; if it does
    // not, the relay simply finishes.
    if (!m_client->setSocketDescriptor(std::exchange(m_handedOver, -1))) {
        m_clientClosed = m_serverClosed = true;
        finishWhenBothClosed();
        return false;
    }
    m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    streamsocket::onClosed(m_client, this, [this] { onClientClosed(); });
    return true;
}

// The program may hold the client or not: the connection ends for both, with the reason.
void Relay::failHandedOver(const QString& why)
{
    refuse(remoting::hresult::ServerExecFailure,
           QStringLiteral("The server program %1 did not take over the connection: %2").arg(m_programPath, why));
}

// What the client sends behind its opening waits for the program's answer, so that nothing but the
// opening is lost when the program closes without one.
void Relay::onServerAnswered()
{
    if (m_toServer)
        return;
    disconnect(m_server, &QIODevice::readyRead, this, &Relay::onServerAnswered);
    // Bytes held back behind the opening are written first, so the program sees the client's
    // stream in order.
    if (!m_behind.isEmpty())
        m_server->write(std::exchange(m_behind, {}));
    m_toServer = new BytePump(m_client, m_server, this);
    // pump runs at once because client bytes may already be waiting without a fresh readyRead.
    m_toServer->pump();
}

void Relay::refuse(qint32 code, const QString& message)
{
    m_openTimer->stop();
    if (m_link) {
        m_link->deleteLater();
        m_link = nullptr;
    }
    m_serverClosed = true;
    if (!m_client) { // between hand-overs: only the descriptor is left
        // With no socket left, the error is written straight to the descriptor without blocking,
        // and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; shutdown and close then end
        // the connection.
        const QByteArray error = remoting::wire::encode(remoting::wire::ErrorReply{std::nullopt, code, message});
        (void)::send(m_handedOver, error.constData(), size_t(error.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(m_handedOver, SHUT_RDWR);
        ::close(std::exchange(m_handedOver, -1));
        m_clientClosed = true;
        finishWhenBothClosed();
        return;
    }
    disconnect(m_client, &QIODevice::readyRead, this, &Relay::readOpening);
    m_client->write(remoting::wire::encode(remoting::wire::ErrorReply{std::nullopt, code, message}));
    // The client side counts as closed only when its close signal arrives, after Qt has written
    // out the pending error frame.
    m_client->disconnectFromHost();
    finishWhenBothClosed();
}

void Relay::onClientClosed()
{
    if (m_clientClosed)
        return;
    m_clientClosed = true;
    if (m_server) {
        // Bytes the client sent before closing are copied past the backlog limit before the server
        // side is closed.
        if (m_toServer)
            m_toServer->drain();
        streamsocket::closeGracefully(m_server);
    } else if (m_link) {
        m_link->deleteLater();
        m_link = nullptr;
        m_serverClosed = true;
    } else {
        m_serverClosed = true;
    }
    finishWhenBothClosed();
}

void Relay::onServerClosed()
{
    if (m_serverClosed)
        return;
    // The program closed before answering while the client is still there and time remains: it was
    // ending, so this link is dropped and a new one is sought, and the opening goes to the next
    // program.
    if (!m_toServer && !m_clientClosed && !m_linkDeadline.hasExpired()) {
        m_server->disconnect(this);
        m_server->deleteLater();
        m_server = nullptr;
        m_toClient->deleteLater();
        m_toClient = nullptr;
        link();
        return;
    }
    m_serverClosed = true;
    // Whatever the program sent before closing reaches the client before the client is
    // disconnected.
    m_toClient->drain();
    m_client->disconnectFromHost();
    finishWhenBothClosed();
}

void Relay::finishWhenBothClosed()
{
    // The flag makes finished fire at most once, even if both sides report closing again.
    if (m_finished || !m_clientClosed || !m_serverClosed)
        return;
    m_finished = true;
    emit finished();
}

} // namespace tk::tksocket
