#pragma once

#include "platform/remoting/handover.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;

namespace tk::remoting {

// One hand-over connection of an object server: takes TkSocket's message off it, checks that the
// descriptor is a connected TCP socket and gives the client connection, the bytes read from it so far
// and the answer owed to TkSocket to serve(). A bad message or a peer that stays silent is refused; a
// peer of another user gets no word. The server goes on either way. Deletes itself when done.
class HandoverReceiver : public QObject
{
    Q_OBJECT

public:
    using Serve = std::function<void(qintptr descriptor, const QByteArray& firstBytes, handover::Answer answer)>;

    HandoverReceiver(qintptr channel, Serve serve, QObject* parent);
    ~HandoverReceiver() override;

private:
    void onReadable();
    void answer(char reply);
    void end();

    int m_channel;
    Serve m_serve;
    handover::Receiver m_receiver;
    QSocketNotifier* m_notifier;
    QTimer m_timeout;
};

} // namespace tk::remoting
