#include "platform/remoting/serverconnection.h"

#include "platform/remoting/errorconvention.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/objectserverstate.h"
#include "platform/remoting/plainmessage.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/streamsocket.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tk::remoting {

namespace {

constexpr qint64 kHoldStepMs = 100;
constexpr qint64 kHeldReadAhead = 64 * 1024;
// Answers a peer that has not signed in leaves unread, beyond what the network holds, before the
// connection stops reading its frames: each frame could cost an answer as large as itself.
constexpr qint64 kUnreadBeforeSignIn = 256 * 1024;

} // namespace

ServerConnection::ServerConnection(QIODevice* socket, std::shared_ptr<ObjectServerState> state,
                                   const QByteArray& firstBytes, handover::Answer answer)
    : m_socket(socket)
    , m_state(std::move(state))
    , m_limits(m_state->limits())
    , m_reader(socket, m_limits.maxFrameBeforeSignIn)
    , m_answer(std::move(answer))
{
    connect(socket, &QIODevice::readyRead, this, &ServerConnection::readFrames);
    connect(socket, &QIODevice::bytesWritten, this, [this] {
        if (m_waitingForPeer)
            readFrames();
    });
    streamsocket::onClosed(socket, this, [this] { finish(); });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &ServerConnection::onDeadline);
    m_deadline.start(m_limits.openTimeoutMs);
    if (!firstBytes.isEmpty()) {
        m_reader.setFirstBytes(firstBytes);
        QMetaObject::invokeMethod(this, &ServerConnection::readFrames, Qt::QueuedConnection);
    }
}

ServerConnection::~ServerConnection() { releaseObject(); }

void ServerConnection::readFrames()
{
    QByteArray payload;
    while (!m_closing && !m_heldCall && !waitForPeerToRead() && m_reader.readFrame(&payload)) {
        handleFrame(payload);
        applyLimits();
    }
    if (!m_closing && !m_heldCall && m_reader.failed())
        sendErrorAndClose(hresult::InvalidData, m_reader.errorString());
}

void ServerConnection::handleFrame(const QByteArray& payload)
{
    const qint64 maxItems = signedIn() ? -1 : m_limits.maxItemsBeforeSignIn;
    if (m_object) {
        if (std::optional<wire::CallRequest> call = wire::readPlainCall(payload, maxItems)) {
            handleCall(*call);
            return;
        }
    }
    QCborMap map;
    try {
        map = decodeFrame(payload, maxItems);
    } catch (const RemoteError& e) {
        // A whole frame, however bad, leaves the stream in step: an open connection goes on.
        if (m_object)
            send(wire::encode(wire::ErrorReply{std::nullopt, e.code(), e.message()}));
        else
            sendErrorAndClose(e.code(), e.message());
        return;
    }
    if (m_object)
        handleCall(map);
    else
        handleOpen(map);
}

void ServerConnection::handleOpen(const QCborMap& map)
{
    if (wire::operation(map) != QLatin1String("open")) {
        sendErrorAndClose(hresult::InvalidData,
                          QStringLiteral("Malformed message: a connection must begin with an open"));
        return;
    }
    try {
        const wire::OpenRequest open = wire::parseOpen(map);
        const QList<ServerClass> classes = m_state->classes();
        const ServerClass* serverClass = findServerClass(classes, open.clsid, open.progId);
        if (!serverClass)
            throw RemoteError(
                QStringLiteral("Class not registered: %1").arg(open.clsid.isEmpty() ? open.progId : open.clsid),
                hresult::ClassNotRegistered);
        m_object = serverClass->factory();
        if (!m_object)
            throw std::runtime_error("The class factory created no object");
    } catch (...) {
        const ErrorInfo e = currentExceptionError();
        sendErrorAndClose(e.code, e.message);
        return;
    }
    if (!m_state->objectCreated()) {
        // The server is ending: whoever linked this connection links it again, to the next start.
        m_object.reset();
        m_answer = {};
        closeWithinDeadline();
        return;
    }
    send(wire::encodeOpened());
}

void ServerConnection::handleCall(const QCborMap& map)
{
    wire::CallRequest call;
    try {
        if (wire::operation(map) != QLatin1String("call"))
            throw RemoteError(
                QStringLiteral("Malformed message: unexpected operation \"%1\"").arg(wire::operation(map)),
                hresult::InvalidData);
        call = wire::parseCall(map);
    } catch (...) {
        const ErrorInfo e = currentExceptionError();
        send(wire::encode(wire::ErrorReply{wire::messageId(map), e.code, e.message}));
        return;
    }
    handleCall(call);
}

void ServerConnection::handleCall(const wire::CallRequest& call)
{
    QByteArray reply;
    try {
        if (const qint64 wait = m_object->waitBeforeCallMs(call.method, call.args); wait > 0) {
            holdCall(call, wait);
            return;
        }
        const Variant value = m_object->invoke(call.method, call.args);
        reply = wire::encode(wire::ResultReply{call.id, value});
    } catch (...) {
        const ErrorInfo e = currentExceptionError();
        reply = wire::encode(wire::ErrorReply{call.id, e.code, e.message});
    }
    // A call that signs in counts as one before its answer leaves: a peer told of the sign-in and
    // connecting next must find this connection signed in, or it could be asked to make room for it.
    applyLimits();
    send(reply);
}

void ServerConnection::holdCall(const wire::CallRequest& call, qint64 waitMs)
{
    m_heldCall = call;
    m_deadline.stop();
    // What the peer sends meanwhile stays in the network's buffers, not in ours.
    streamsocket::setReadBufferSize(m_socket, kHeldReadAhead);
    // Woken in short steps, so a wait that the object shortens (its clock moved on) ends soon.
    QTimer::singleShot(int(std::min<qint64>(waitMs, kHoldStepMs)), this, &ServerConnection::resumeHeldCall);
}

void ServerConnection::resumeHeldCall()
{
    if (m_closing || !m_object || !m_heldCall)
        return;
    const wire::CallRequest call = *std::exchange(m_heldCall, std::nullopt);
    streamsocket::setReadBufferSize(m_socket, m_waitingForPeer ? kHeldReadAhead : 0);
    handleCall(call);
    if (m_heldCall)
        return;
    applyLimits();
    readFrames(); // frames that came meanwhile are waiting in the socket
}

bool ServerConnection::waitForPeerToRead()
{
    const bool wait = !m_signedIn && m_socket->bytesToWrite() > kUnreadBeforeSignIn;
    if (wait != m_waitingForPeer) {
        m_waitingForPeer = wait;
        // What the peer sends meanwhile stays in the network's buffers, not in ours.
        streamsocket::setReadBufferSize(m_socket, wait ? kHeldReadAhead : 0);
    }
    return wait;
}

bool ServerConnection::signedIn() const { return m_object && !m_object->awaitsSignIn(); }

void ServerConnection::applyLimits()
{
    if (m_closing || !m_object || m_heldCall)
        return;
    if (signedIn() != m_signedIn) {
        m_signedIn = signedIn();
        emit signedInChanged(m_signedIn);
    }
    if (m_signedIn) {
        m_reader.setMaxFrameSize(kMaxFrameSize);
        m_deadline.stop();
    } else {
        m_reader.setMaxFrameSize(m_limits.maxFrameBeforeSignIn);
        m_deadline.start(m_limits.idleBeforeSignInMs);
    }
}

void ServerConnection::onDeadline()
{
    if (m_closing) { // a peer that reads nothing holds no place for longer
        streamsocket::abort(m_socket);
        finish();
        return;
    }
    const QString message = m_object ? QStringLiteral("No sign-in within %1 seconds: the connection is closed")
                                     : QStringLiteral("No open within %1 seconds: the connection is closed");
    const int ms = m_object ? m_limits.idleBeforeSignInMs : m_limits.openTimeoutMs;
    sendErrorAndClose(hresult::Timeout, message.arg(ms / 1000.0));
}

bool ServerConnection::closeUnlessSignedIn(qint32 code, const QString& message, bool answer)
{
    if (m_closing)
        return true;
    if (signedIn())
        return false;
    if (answer) {
        sendErrorAndClose(code, message);
        return true;
    }
    m_closing = true;
    m_answer.accept(); // served, if briefly: whoever handed it over must not hand it over again
    streamsocket::abort(m_socket);
    finish();
    return true;
}

void ServerConnection::send(const QByteArray& frame)
{
    m_answer.accept();
    streamsocket::send(m_socket, frame);
}

void ServerConnection::sendErrorAndClose(qint32 code, const QString& message)
{
    send(wire::encode(wire::ErrorReply{std::nullopt, code, message}));
    closeWithinDeadline();
}

void ServerConnection::closeWithinDeadline()
{
    m_closing = true;
    m_deadline.start(m_limits.closeDeadlineMs);
    streamsocket::closeGracefully(m_socket);
}

void ServerConnection::releaseObject()
{
    if (!m_object)
        return;
    m_object.reset();
    m_state->objectReleased();
}

void ServerConnection::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    releaseObject();
    emit finished();
}

} // namespace tk::remoting
