/*
 * Connects to the first of a list of names that answers, using a fresh QLocalSocket for each try.
 * Each failure makes onError move to the next name. After the last name fails, it asks the
 * LaunchGate whether to start the program, at most once per link, then retries the whole list
 * every 50 ms until the deadline. A successful connection tells the gate that the program
 * answered, and takeSocket passes the socket out.
 */
#include "platform/tksocket/serverlink.h"

#include "platform/tksocket/launchgate.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

namespace tk::tksocket {

namespace {
constexpr int kRetryMs = 50;
}

ServerLink::ServerLink(const QString& programPath, QStringList names, LaunchGate& gate, ProgramStarter starter,
                       int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_program(programPath)
    , m_names(std::move(names))
    , m_gate(gate)
    , m_starter(std::move(starter))
    , m_timeoutMs(timeoutMs)
{
}

void ServerLink::start()
{
    m_deadline = QDeadlineTimer(m_timeoutMs);
    attempt();
}

void ServerLink::attempt()
{
    delete m_socket;
    m_socket = new QLocalSocket(this);
    connect(m_socket, &QLocalSocket::connected, this, [this] {
        m_gate.answered(m_program);
        emit connected();
    });
    connect(m_socket, &QLocalSocket::errorOccurred, this, &ServerLink::onError);
    m_socket->connectToServer(m_names.value(m_nameIndex));
}

void ServerLink::onError()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    // Errors from a socket that has already been replaced, or reported after it connected, are
    // ignored; only a failed attempt moves on.
    if (socket != m_socket || socket->state() == QLocalSocket::ConnectedState)
        return;
    socket->disconnect(this);
    socket->deleteLater();
    m_socket = nullptr;
    if (++m_nameIndex < m_names.size()) {
        attempt();
        return;
    }
    // The next round starts again from the first name.
    m_nameIndex = 0;

    if (!m_started) {
        m_started = true;
        // When the gate refuses, another connection started the program within the window, so this
        // link only waits for it; a starter that fails ends the link at once.
        if (m_gate.tryLaunch(m_program, m_timeoutMs)
            && !m_starter(m_program, {QStringLiteral("/automation")}, QFileInfo(m_program).absolutePath())) {
            emit failed(QStringLiteral("Could not start the server program %1").arg(m_program));
            return;
        }
    }
    // The deadline is checked only after a full round of names, so even an expired link tries each
    // name once.
    if (m_deadline.hasExpired()) {
        emit failed(QStringLiteral("The server program %1 did not answer within %2 seconds")
                        .arg(m_program)
                        .arg(m_timeoutMs / 1000.0));
        return;
    }
    QTimer::singleShot(kRetryMs, this, &ServerLink::attempt);
}

QLocalSocket* ServerLink::takeSocket()
{
    QLocalSocket* socket = m_socket;
    if (socket) {
        socket->disconnect(this);
        socket->setParent(nullptr);
    }
    m_socket = nullptr;
    return socket;
}

} // namespace tk::tksocket
