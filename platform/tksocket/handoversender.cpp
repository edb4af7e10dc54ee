/*
 * Hands a client connection to a server program. start sends the opening bytes together with the
 * client's descriptor over a local channel, then waits for a one-byte reply. Every outcome signal
 * is emitted after conclude, which sets the concluded flag, stops the timer, cuts the channel's
 * signals to this sender and aborts the channel. The timeout starts only once the message has gone
 * out.
 */
#include "platform/tksocket/handoversender.h"

#include "platform/remoting/handover.h"
#include "platform/remoting/streamsocket.h"

#include <QLocalSocket>

namespace tk::tksocket {

namespace handover = tk::remoting::handover;

HandoverSender::HandoverSender(QLocalSocket* channel, int clientDescriptor, const QByteArray& bytes, int timeoutMs,
                               QObject* parent)
    : QObject(parent)
    , m_channel(channel)
    , m_client(clientDescriptor)
    , m_bytes(bytes)
{
    // Parenting the channel to the sender means the channel is deleted along with the sender.
    channel->setParent(this);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        conclude();
        emit lost(QStringLiteral("no answer in time"));
    });
}

void HandoverSender::start()
{
    const QByteArray message = handover::message(m_bytes);
    const qint64 sent = handover::sendWithDescriptor(int(m_channel->socketDescriptor()), message, m_client);
    // A negative count means the descriptor did not go out, so the program never got the client
    // and relaying it is still possible.
    if (sent < 0) {
        conclude();
        emit refused();
        return;
    }
    // Only part of the message travelled with the descriptor, so the rest follows as plain bytes
    // on the same channel.
    if (sent < message.size())
        m_channel->write(message.mid(sent));
    connect(m_channel, &QIODevice::readyRead, this, &HandoverSender::onAnswer);
    tk::remoting::streamsocket::onClosed(m_channel, this, [this] {
        if (m_concluded)
            return;
        conclude();
        emit unanswered();
    });
    m_timeout.start();
}

void HandoverSender::onAnswer()
{
    char reply = 0;
    // The reply is a single byte; when nothing can be read, the wait goes on until more arrives,
    // the channel closes or the timer fires.
    if (m_concluded || m_channel->read(&reply, 1) != 1)
        return;
    conclude();
    if (reply == handover::kAccepted)
        emit accepted();
    else if (reply == handover::kRefused)
        emit refused();
    else
        emit lost(QStringLiteral("it gave no answer TkSocket knows"));
}

void HandoverSender::conclude()
{
    m_concluded = true;
    m_timeout.stop();
    // Disconnecting before the abort keeps the abort's own close and error signals from reaching
    // this sender's handlers.
    m_channel->disconnect(this);
    m_channel->abort();
}

} // namespace tk::tksocket
