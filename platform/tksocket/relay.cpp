#include "platform/tksocket/relay.h"

#include "platform/remoting/messages.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/streamsocket.h"
#include "platform/tksocket/bytepump.h"
#include "platform/tksocket/serverlink.h"
#include "platform/tksocket/socketclass.h"

#include <QLocalSocket>
#include <QTcpSocket>

namespace tk::tksocket {

namespace remoting = tk::remoting;
namespace streamsocket = tk::remoting::streamsocket;

namespace {
constexpr qint64 kReadAhead = 1024 * 1024;
}

Relay::Relay(QTcpSocket* client, LaunchGate& gate, const RelaySettings& settings, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_gate(gate)
    , m_settings(settings)
    , m_reader(client)
{
    client->setParent(this);
    client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(client, &QIODevice::readyRead, this, &Relay::readOpening);
    streamsocket::onClosed(client, this, [this] { onClientClosed(); });
    readOpening();
}

Relay::~Relay() = default;

void Relay::readOpening()
{
    QByteArray payload;
    if (!m_reader.readFrame(&payload)) {
        if (m_reader.failed())
            refuse(remoting::hresult::InvalidData, m_reader.errorString());
        return;
    }
    disconnect(m_client, &QIODevice::readyRead, this, &Relay::readOpening);
    SocketClass socketClass;
    try {
        const QCborMap map = remoting::decodeFrame(payload);
        if (remoting::wire::operation(map) != QLatin1String("open"))
            throw remoting::RemoteError(QStringLiteral("Malformed message: a connection must begin with an open"),
                                        remoting::hresult::InvalidData);
        const remoting::wire::OpenRequest open = remoting::wire::parseOpen(map);
        socketClass = findSocketClass(open.clsid, open.progId);
    } catch (const remoting::RemoteError& e) {
        refuse(e.code(), e.message());
        return;
    }
    m_opening = remoting::frameBytes(payload);
    m_link = new ServerLink(socketClass.programPath, m_gate, m_settings.starter, m_settings.startTimeoutMs, this);
    connect(m_link, &ServerLink::connected, this, &Relay::onLinked);
    connect(m_link, &ServerLink::failed, this,
            [this](const QString& message) { refuse(remoting::hresult::ServerExecFailure, message); });
    m_link->start();
}

void Relay::onLinked()
{
    m_server = m_link->takeSocket();
    m_server->setParent(this);
    m_link->deleteLater();
    m_link = nullptr;
    streamsocket::onClosed(m_server, this, [this] { onServerClosed(); });

    streamsocket::setReadBufferSize(m_client, kReadAhead);
    streamsocket::setReadBufferSize(m_server, kReadAhead);
    m_toServer = new BytePump(m_client, m_server, this);
    m_toClient = new BytePump(m_server, m_client, this);
    m_server->write(m_opening);
    m_toServer->pump(); // whatever the client sent behind its opening
    streamsocket::flush(m_server);
}

void Relay::refuse(qint32 code, const QString& message)
{
    disconnect(m_client, &QIODevice::readyRead, this, &Relay::readOpening);
    if (m_link) {
        m_link->deleteLater();
        m_link = nullptr;
    }
    m_serverClosed = true;
    m_client->write(remoting::wire::encode(remoting::wire::ErrorReply{std::nullopt, code, message}));
    m_client->disconnectFromHost();
    finishWhenBothClosed();
}

void Relay::onClientClosed()
{
    if (m_clientClosed)
        return;
    m_clientClosed = true;
    if (m_server) {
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
    m_serverClosed = true;
    m_toClient->drain();
    m_client->disconnectFromHost();
    finishWhenBothClosed();
}

void Relay::finishWhenBothClosed()
{
    if (m_finished || !m_clientClosed || !m_serverClosed)
        return;
    m_finished = true;
    emit finished();
}

} // namespace tk::tksocket
