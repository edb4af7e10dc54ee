#pragma once

#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/frame.h"
#include "platform/remoting/handover.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/serverclass.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace tk::remoting {

class ObjectServerState;

// One connection of an object server, on the connection's own thread: reads the open frame, creates the
// object, answers each call in turn, and destroys the object when the connection ends. Until its object
// has signed in, the connection is held to the limits for such peers and closed when it stays idle.
class ServerConnection : public QObject
{
    Q_OBJECT

public:
    // firstBytes are taken as if they had come first on the socket; a hand-over's answer is given just
    // before the first frame goes out.
    ServerConnection(QIODevice* socket, std::shared_ptr<ObjectServerState> state, const QByteArray& firstBytes = {},
                     handover::Answer answer = {});
    ~ServerConnection() override;

    // Makes room for a newcomer: a connection that has not signed in gets the error and is closed, or,
    // when there is no time for an answer, is reset at once. One that has signed in meanwhile stays:
    // false.
    bool closeUnlessSignedIn(qint32 code, const QString& message, bool answer);

signals:
    // The peer closed, or the connection was closed after an error.
    void finished();
    // The object signed in, or no longer counts as signed in.
    void signedInChanged(bool signedIn);

private:
    void readFrames();
    void handleFrame(const QByteArray& payload);
    void handleOpen(const QCborMap& map);
    void handleCall(const QCborMap& map);
    void handleCall(const wire::CallRequest& call);
    void holdCall(const wire::CallRequest& call, qint64 waitMs);
    void resumeHeldCall();
    void send(const QByteArray& frame);
    void sendErrorAndClose(qint32 code, const QString& message);
    // What the peer has not read by the close deadline is dropped.
    void closeWithinDeadline();
    void releaseObject();
    void finish();
    bool signedIn() const;
    void applyLimits();
    // Before sign-in, whether to read no further frames until the peer has read its answers.
    bool waitForPeerToRead();
    void onDeadline();

    QIODevice* m_socket;
    std::shared_ptr<ObjectServerState> m_state;
    ConnectionLimits m_limits;
    FrameReader m_reader;
    handover::Answer m_answer;
    QTimer m_deadline;
    std::unique_ptr<ServerObject> m_object;
    std::optional<wire::CallRequest> m_heldCall;
    bool m_closing = false;
    bool m_finished = false;
    bool m_signedIn = false;
    bool m_waitingForPeer = false;
};

} // namespace tk::remoting
