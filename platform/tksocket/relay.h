#pragma once

#include "platform/remoting/frame.h"
#include "platform/tksocket/programstarter.h"

#include <QObject>
#include <memory>

class QLocalSocket;
class QTcpSocket;

namespace tk::tksocket {

class BytePump;
class LaunchGate;
class ServerLink;

struct RelaySettings
{
    ProgramStarter starter;
    int startTimeoutMs = 30000;
};

// One client connection of TkSocket: reads its opening frame, checks the class, links to the class's
// server program and then passes bytes both ways unchanged until either side closes, closing the other.
class Relay : public QObject
{
    Q_OBJECT

public:
    Relay(QTcpSocket* client, LaunchGate& gate, const RelaySettings& settings, QObject* parent);
    ~Relay() override;

signals:
    void finished();

private:
    void readOpening();
    void onLinked();
    void refuse(qint32 code, const QString& message);
    void onClientClosed();
    void onServerClosed();
    void finishWhenBothClosed();

    QTcpSocket* m_client;
    QLocalSocket* m_server = nullptr;
    LaunchGate& m_gate;
    RelaySettings m_settings;
    tk::remoting::FrameReader m_reader;
    QByteArray m_opening;
    ServerLink* m_link = nullptr;
    BytePump* m_toServer = nullptr;
    BytePump* m_toClient = nullptr;
    bool m_clientClosed = false;
    bool m_serverClosed = false;
    bool m_finished = false;
};

} // namespace tk::tksocket
