#pragma once

#include <QObject>
#include <QTimer>

class QLocalSocket;

namespace tk::tksocket {

// Gives a client connection to its server program over the program's hand-over socket: sends the
// bytes read from the client so far with the client's descriptor, and waits for the program's answer.
class HandoverSender : public QObject
{
    Q_OBJECT

public:
    // Takes the channel over; the descriptor stays the caller's.
    HandoverSender(QLocalSocket* channel, int clientDescriptor, const QByteArray& bytes, int timeoutMs,
                   QObject* parent);

    void start();

signals:
    // The program serves the client now.
    void accepted();
    // The program does not take the client (or never got it): relay instead.
    void refused();
    // The program closed without a word: it was ending and never answered the client.
    void unanswered();
    // No clear answer came: the program may hold the client or not.
    void lost(const QString& why);

private:
    void onAnswer();
    void conclude();

    QLocalSocket* m_channel;
    int m_client;
    QByteArray m_bytes;
    QTimer m_timeout;
    bool m_concluded = false;
};

} // namespace tk::tksocket
