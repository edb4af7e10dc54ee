// Bytes on the hand-over channel, as TkSocket would send them with a client's descriptor: the server
// takes the message off the channel, then reads the client's first bytes in it as a connection that has
// not signed in.
#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/fuzz/messagecheck.h"
#include "platform/remoting/handover.h"

#include <QBuffer>
#include <cstdint>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tk::remoting;

namespace {

// Sends the bytes and takes them off the other end, turn by turn, so that a message larger than the
// channel's buffer still goes through. The first piece carries the descriptor.
handover::Receiver::Step pass(const QByteArray& bytes, int sender, handover::Receiver& receiver)
{
    const int attached = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    fuzz::require(attached >= 0);
    qint64 sent = handover::sendWithDescriptor(sender, bytes, attached);
    ::close(attached);
    if (sent < 0)
        return handover::Receiver::Step::Bad;
    for (;;) {
        const handover::Receiver::Step step = receiver.read();
        if (step != handover::Receiver::Step::More)
            return step;
        if (sent == bytes.size())
            return step; // the server would wait for the rest, then give up
        const ssize_t more = ::send(sender, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (more <= 0)
            return handover::Receiver::Step::Bad;
        sent += more;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    int channel[2];
    fuzz::require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, channel) == 0);
    {
        handover::Receiver receiver(channel[1]);
        if (pass(bytes, channel[0], receiver) == handover::Receiver::Step::Done) {
            ::close(receiver.takeDescriptor());
            QByteArray none;
            QBuffer client(&none);
            client.open(QIODevice::ReadOnly);
            const ConnectionLimits limits;
            fuzz::checkFrames(&client, receiver.bytes(), limits.maxFrameBeforeSignIn, limits.maxItemsBeforeSignIn);
        }
    }
    ::close(channel[0]);
    ::close(channel[1]);
    return 0;
}
