#pragma once

#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/frame.h"
#include "platform/tksocket/programstarter.h"

#include <QDeadlineTimer>
#include <QObject>
#include <memory>

class QLocalSocket;
class QTcpSocket;
class QTimer;

namespace tk::tksocket {

class BytePump;
class LaunchGate;
class HandoverSender;
class ServerLink;

struct RelaySettings
{
    ProgramStarter starter;
    int startTimeoutMs = 30000;
    // A client must send its opening within this time.
    int openTimeoutMs = 10000;
    // A program answers a hand-over at once; one that takes longer may be hung.
    int handoverTimeoutMs = 5000;
};

// An opening names a class and little else; a larger first frame is refused at its length.
inline constexpr qint64 kMaxOpeningSize = 64 * 1024;
// Its items are held to what a server grants a peer before sign-in, so that the one thread of all
// the openings does little for each.
inline constexpr qint64 kMaxOpeningItems = tk::remoting::ConnectionLimits{}.maxItemsBeforeSignIn;

// One client connection of TkSocket: reads its opening frame, checks the class, links to the class's
// server program and gives it the client connection itself (the program answers the opening). Where
// the program cannot take it, it passes bytes both ways unchanged until either side closes, closing
// the other.
// A program that closes the link before it answers the opening was ending: the relay links again
// (starting the program anew) until the start time limit, so the client still gets a server.
class Relay : public QObject
{
    Q_OBJECT

public:
    Relay(QTcpSocket* client, LaunchGate& gate, const RelaySettings& settings, QObject* parent);
    ~Relay() override;

    // The client has yet to send its opening, or waits for its server program: it has reached no
    // server object, let alone signed in.
    bool awaitsServer() const;
    // Gives the client the error and closes it.
    void refuse(qint32 code, const QString& message);

signals:
    void finished();

private:
    void readOpening();
    void link();
    void onLinked();
    void handOver(QLocalSocket* channel);
    void relayInstead();
    // Takes the client back from the descriptor held while handing it over.
    bool adoptClient();
    void failHandedOver(const QString& why);
    void onServerAnswered();
    void onClientClosed();
    void onServerClosed();
    void finishWhenBothClosed();

    QTcpSocket* m_client;
    QLocalSocket* m_server = nullptr;
    LaunchGate& m_gate;
    RelaySettings m_settings;
    tk::remoting::FrameReader m_reader;
    QByteArray m_opening;
    QString m_programPath;
    QStringList m_names;
    // What the client sent behind its opening before the link stood.
    QByteArray m_behind;
    // The client's connection while it is being handed over.
    int m_handedOver = -1;
    QTimer* m_openTimer;
    QDeadlineTimer m_linkDeadline;
    ServerLink* m_link = nullptr;
    BytePump* m_toServer = nullptr;
    BytePump* m_toClient = nullptr;
    bool m_clientClosed = false;
    bool m_serverClosed = false;
    bool m_finished = false;
};

} // namespace tk::tksocket
