#pragma once

#include "platform/remoting/handover.h"

#include <QMutex>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>

namespace tk::remoting {

class ObjectServerState;
class ServerConnection;

// The thread of one accepted connection. Its socket, its server object and everything the object's
// factory opens are created, used and destroyed on it; quit() ends the connection.
class ConnectionThread : public QThread
{
    Q_OBJECT

public:
    enum class Transport { Tcp, Local };

    // firstBytes: what the peer sent before the connection was handed over here; answer: what the
    // hand-over waits for.
    ConnectionThread(Transport transport, qintptr descriptor, std::shared_ptr<ObjectServerState> state,
                     QByteArray firstBytes = {}, handover::Answer answer = {});

    // Whether the connection's object has signed in; asked from any thread.
    bool signedIn() const { return m_signedIn.load(); }
    // From any thread: the connection gets the error and is closed (without it, and at once, when
    // answer is false), unless it has signed in by the time its thread gets to it.
    void closeUnlessSignedIn(qint32 code, const QString& message, bool answer);

signals:
    // The connection had signed in when its thread got to closeUnlessSignedIn: it stays.
    void closeDeclined();

protected:
    void run() override;

private:
    struct CloseRequest
    {
        qint32 code;
        QString message;
        bool answer;
    };
    void postCloseRequest(); // with m_mutex held

    Transport m_transport;
    qintptr m_descriptor;
    std::shared_ptr<ObjectServerState> m_state;
    QByteArray m_firstBytes;
    handover::Answer m_answer;
    std::atomic<bool> m_signedIn{false};
    QMutex m_mutex; // guards the two below; the connection lives on the thread's stack
    ServerConnection* m_connection = nullptr;
    std::optional<CloseRequest> m_closeRequest;
};

} // namespace tk::remoting
