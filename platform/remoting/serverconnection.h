#pragma once

#include "platform/remoting/frame.h"
#include "platform/remoting/serverclass.h"

#include <QObject>
#include <functional>
#include <memory>

namespace tk::remoting {

class ObjectServerState;

// One connection of an object server, on the connection's own thread: reads the open frame, creates the
// object, answers each call in turn, and destroys the object when the connection ends.
class ServerConnection : public QObject
{
    Q_OBJECT

public:
    ServerConnection(QIODevice* socket, std::shared_ptr<ObjectServerState> state);
    ~ServerConnection() override;

signals:
    // The peer closed, or the connection was closed after an error.
    void finished();

private:
    void readFrames();
    void handleFrame(const QByteArray& payload);
    void handleOpen(const QCborMap& map);
    void handleCall(const QCborMap& map);
    void send(const QByteArray& frame);
    void sendErrorAndClose(qint32 code, const QString& message);
    void releaseObject();
    void finish();

    QIODevice* m_socket;
    std::shared_ptr<ObjectServerState> m_state;
    FrameReader m_reader;
    std::unique_ptr<ServerObject> m_object;
    bool m_closing = false;
    bool m_finished = false;
};

} // namespace tk::remoting
