/*
 * Implements both ends of the descriptor hand-over. message builds the length-prefixed body.
 * sendWithDescriptor writes its first piece with one descriptor attached through SCM_RIGHTS.
 * Receiver::read gathers the header, then the body, collecting every descriptor that arrives. A
 * message is done only when its length is met and exactly one descriptor came with it;
 * takeDescriptor then passes that descriptor on, and the destructor closes any left behind. Answer
 * owns the reply channel until accept writes kAccepted or destruction closes it silently. Without
 * Q_OS_LINUX, supported, sendWithDescriptor, read, isConnectedTcpSocket and peerIsThisUser all
 * report failure.
 */
#include "platform/remoting/handover.h"

#include <QtEndian>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tk::remoting::handover {

namespace {
// The big-endian length ahead of the bytes; read() expects it first and bytes() skips it.
constexpr qint64 kHeaderSize = 4;
// More than one descriptor is refused, but all that came must be closed.
constexpr int kMaxDescriptors = 8;
} // namespace

QString serverName(const QString& localName) { return localName + QStringLiteral("-handover"); }

QByteArray message(const QByteArray& bytes)
{
    QByteArray out(kHeaderSize, '\0');
    // The length counts the body alone. An empty body therefore gives four zero bytes, and read()
    // is done as soon as the header is in.
    qToBigEndian<quint32>(quint32(bytes.size()), out.data());
    return out + bytes;
}

QByteArray Receiver::bytes() const { return m_buffer.mid(kHeaderSize); }

Answer& Answer::operator=(Answer&& other) noexcept
{
    if (this != &other) {
        // Swaps through a temporary: this takes other's channel, other is left at -1, and the old
        // channel goes into dropped, whose destructor closes it without a word.
        Answer dropped(std::exchange(m_channel, std::exchange(other.m_channel, -1)));
    }
    return *this;
}

Receiver::Step Receiver::fail(const QString& why)
{
    m_error = why;
    return Step::Bad;
}

#ifdef Q_OS_LINUX

bool supported() { return true; }

qint64 sendWithDescriptor(int channel, const QByteArray& message, int descriptor)
{
    iovec data{const_cast<char*>(message.constData()), size_t(message.size())};
    // Room for exactly one descriptor, zeroed before the header is filled in.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof(control);
    cmsghdr* attached = CMSG_FIRSTHDR(&header);
    attached->cmsg_level = SOL_SOCKET;
    attached->cmsg_type = SCM_RIGHTS;
    attached->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(attached), &descriptor, sizeof(int));
    ssize_t sent;
    // Retried only on EINTR. With MSG_DONTWAIT a full socket fails at once, and zero bytes sent is
    // reported as -1 as well.
    do
        sent = ::sendmsg(channel, &header, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    return sent <= 0 ? -1 : qint64(sent);
}

Receiver::Receiver(int channel)
    : m_channel(channel)
{
}

Receiver::~Receiver()
{
    for (int d : m_descriptors)
        ::close(d);
}

Receiver::Step Receiver::read()
{
    for (;;) {
        // Asks first for what is left of the header, then for what is left of the body. Example:
        // with 2 bytes in, 2 more. With a header saying 10 and 6 bytes buffered, 4 + 10 - 6 = 8.
        const qint64 wanted = m_buffer.size() < kHeaderSize
            ? kHeaderSize - m_buffer.size()
            : kHeaderSize + qFromBigEndian<quint32>(m_buffer.constData()) - m_buffer.size();
        // A complete message must bring exactly one descriptor. With zero or several it is Bad,
        // and any received stay held for the destructor to close.
        if (m_buffer.size() >= kHeaderSize && wanted == 0)
            return m_descriptors.size() == 1
                ? Step::Done
                : fail(QStringLiteral("%1 descriptors came with the message").arg(m_descriptors.size()));
        const qsizetype had = m_buffer.size();
        // The buffer grows by what is wanted and is then cut back to what recvmsg gave, so its
        // size always counts the bytes received.
        m_buffer.resize(had + wanted);
        iovec data{m_buffer.data() + had, size_t(wanted)};
        // Sized for kMaxDescriptors. More than that sets MSG_CTRUNC, which is refused below.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)];
        msghdr header{};
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
        const ssize_t got = ::recvmsg(m_channel, &header, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        m_buffer.resize(had + qMax<ssize_t>(got, 0));
        // Descriptors are stored before the data is judged, so even a refused message leaves them
        // for the destructor to close. A failed recvmsg contributes none.
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); got >= 0 && c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int d;
                std::memcpy(&d, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                m_descriptors.push_back(d);
            }
        }
        // With nothing pending on the non-blocking socket the result is More, and the caller reads
        // again when the channel becomes readable.
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR
                ? Step::More
                : fail(QString::fromLocal8Bit(std::strerror(errno)));
        if (got == 0)
            return fail(QStringLiteral("the peer closed in the middle of the message"));
        if (header.msg_flags & MSG_CTRUNC)
            return fail(QStringLiteral("too many descriptors came with the message"));
        // Checked once, as the header completes: a length above kMaxBytes is refused before the
        // buffer is grown for it.
        if (m_buffer.size() == kHeaderSize && qFromBigEndian<quint32>(m_buffer.constData()) > kMaxBytes)
            return fail(QStringLiteral("a message of %1 bytes exceeds the limit of %2 bytes")
                            .arg(qFromBigEndian<quint32>(m_buffer.constData()))
                            .arg(kMaxBytes));
    }
}

int Receiver::takeDescriptor()
{
    // Meant for after Done, when exactly one descriptor is held. Clearing the list keeps the
    // destructor from closing the descriptor now owned by the caller.
    const int d = m_descriptors.front();
    m_descriptors.clear();
    return d;
}

Answer::~Answer()
{
    if (m_channel >= 0)
        ::close(m_channel);
}

void Answer::accept()
{
    // After accept or a move the channel is -1 and accept does nothing. The answer byte's send
    // result is ignored, and the channel is closed right after.
    if (m_channel < 0)
        return;
    (void)::send(m_channel, &kAccepted, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(std::exchange(m_channel, -1));
}

bool isConnectedTcpSocket(int descriptor, QString* why)
{
    struct stat info
    {
    };
    // Three checks in turn, each setting its own reason in why: a socket at all, then a stream
    // socket bound to an IPv4 or IPv6 address, then one with a peer.
    if (::fstat(descriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) {
        *why = QStringLiteral("the descriptor is not a socket");
        return false;
    }
    int type = 0;
    socklen_t length = sizeof(type);
    sockaddr_storage address{};
    socklen_t addressLength = sizeof(address);
    if (::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM
        || ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &addressLength) != 0
        || (address.ss_family != AF_INET && address.ss_family != AF_INET6)) {
        *why = QStringLiteral("the descriptor is not a TCP socket");
        return false;
    }
    // Reset because getsockname may have shortened it.
    addressLength = sizeof(address);
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &addressLength) != 0) {
        *why = QStringLiteral("the socket is not connected");
        return false;
    }
    return true;
}

bool peerIsThisUser(int channel)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    // SO_PEERCRED gives the credentials of the process at the other end of a Unix socket. Only a
    // peer with this process's effective user id passes.
    return ::getsockopt(channel, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

#else

bool supported() { return false; }

qint64 sendWithDescriptor(int, const QByteArray&, int) { return -1; }

Receiver::Receiver(int channel)
    : m_channel(channel)
{
}

Receiver::~Receiver() = default;

Receiver::Step Receiver::read() { return fail(QStringLiteral("descriptors cannot be passed on this platform")); }

int Receiver::takeDescriptor() { return -1; }

Answer::~Answer() = default;

void Answer::accept() { }

bool isConnectedTcpSocket(int, QString* why)
{
    *why = QStringLiteral("descriptors cannot be passed on this platform");
    return false;
}

bool peerIsThisUser(int) { return false; }

#endif

} // namespace tk::remoting::handover
