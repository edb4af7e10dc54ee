/*
 * Runs one hand-over on the Qt event loop. A socket notifier feeds Receiver::read as bytes arrive,
 * and a single-shot timer refuses a sender that has not finished within five seconds. Every
 * outcome ends in end(), which stops both and schedules deletion. On success the channel moves
 * into the Answer given to serve, so the destructor no longer closes it.
 */
#include "platform/remoting/handoverreceiver.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

namespace tk::remoting {

namespace {
// TkSocket sends its message at once; a peer that takes longer is not TkSocket.
constexpr int kMessageTimeoutMs = 5000;
} // namespace

HandoverReceiver::HandoverReceiver(qintptr channel, Serve serve, QObject* parent)
    : QObject(parent)
    , m_channel(int(channel))
    , m_serve(std::move(serve))
    , m_receiver(int(channel))
    , m_notifier(new QSocketNotifier(channel, QSocketNotifier::Read, this))
{
    // A peer of another user gets no answer byte. The queued end() later deletes the object, and
    // the destructor closes the channel.
    if (!handover::peerIsThisUser(m_channel)) {
        QMetaObject::invokeMethod(this, &HandoverReceiver::end, Qt::QueuedConnection);
        m_notifier->setEnabled(false);
        return;
    }
    connect(m_notifier, &QSocketNotifier::activated, this, &HandoverReceiver::onReadable);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { answer(handover::kRefused); });
    m_timeout.start(kMessageTimeoutMs);
}

HandoverReceiver::~HandoverReceiver()
{
    delete m_notifier;
    if (m_channel >= 0)
        ::close(m_channel);
}

void HandoverReceiver::onReadable()
{
    switch (m_receiver.read()) {
    case handover::Receiver::Step::More: return;
    case handover::Receiver::Step::Bad:
        qWarning("A hand-over was refused: %s", qPrintable(m_receiver.errorString()));
        answer(handover::kRefused);
        return;
    case handover::Receiver::Step::Done: break;
    }
    // From here the descriptor is this code's to dispose of: it is closed on refusal or handed to
    // serve.
    const int descriptor = m_receiver.takeDescriptor();
    QString why;
    if (!handover::isConnectedTcpSocket(descriptor, &why)) {
        qWarning("A hand-over was refused: %s", qPrintable(why));
        ::close(descriptor);
        answer(handover::kRefused);
        return;
    }
    m_notifier->setEnabled(false);
    // m_channel becomes -1 as it moves into the Answer, so the destructor leaves the channel to
    // the Answer.
    m_serve(descriptor, m_receiver.bytes(), handover::Answer(std::exchange(m_channel, -1)));
    end();
}

void HandoverReceiver::answer(char reply)
{
    (void)::send(m_channel, &reply, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    end();
}

void HandoverReceiver::end()
{
    m_notifier->setEnabled(false);
    m_timeout.stop();
    deleteLater();
}

} // namespace tk::remoting
