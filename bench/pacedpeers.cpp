#include "pacedpeers.h"

#include <QtEndian>

#include <chrono>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace benchdata {

namespace {
constexpr int kThreads = 4;

// recv may hand back fewer bytes than asked, so this loops until `size` bytes are in; a return of
// 0 (peer closed) or an error gives false.
bool receive(int socket, char* into, size_t size)
{
    for (size_t got = 0; got < size;) {
        const ssize_t n = ::recv(socket, into + got, size - got, 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}
} // namespace

int connectLoopback(quint16 port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

bool sendAll(int socket, const QByteArray& bytes)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE.
        const ssize_t n = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray readFrame(int socket)
{
    char header[4];
    if (!receive(socket, header, sizeof header))
        return {};
    // The header is the payload length in big-endian order: header bytes 00 00 01 00 give a
    // 256-byte payload.
    QByteArray payload(qFromBigEndian<quint32>(header), Qt::Uninitialized);
    if (!receive(socket, payload.data(), size_t(payload.size())))
        return {};
    return payload;
}

void readToEnd(int socket)
{
    char buffer[4096];
    // Received bytes are discarded; the loop stops when recv returns 0 (closed) or an error.
    while (::recv(socket, buffer, sizeof buffer, 0) > 0) { }
}

PacedPeers::PacedPeers(int count, int periodMs, std::function<void(int peer)> once)
{
    const auto start = std::chrono::steady_clock::now();
    const auto period = std::chrono::microseconds(qint64(periodMs) * 1000);
    for (int t = 0; t < kThreads; ++t)
        m_threads.emplace_back([=, this] {
            for (qint64 turn = 0;; ++turn) {
                // Thread t serves peers t, t+kThreads, and so on: with count 10, thread 1 serves
                // peers 1, 5 and 9.
                for (int peer = t; peer < count; peer += kThreads) {
                    std::unique_lock lock(m_mutex);
                    // The due time is absolute from start: with a 100 ms period, count 4, peer 2
                    // and turn 3, it is 300 + 50 = 350 ms after start. A late peer therefore runs
                    // its missed turns back to back. wait_until returns true only once m_stop is
                    // set, and the thread then ends.
                    if (m_stopped.wait_until(lock, start + turn * period + period * peer / count,
                                             [this] { return m_stop; }))
                        return;
                    // The lock is dropped before the callback, so the destructor can set m_stop
                    // while once(peer) runs.
                    lock.unlock();
                    once(peer);
                }
            }
        });
}

// A thread inside once(peer) finishes that call and only sees m_stop at its next wait, so join
// waits for the call in progress.
PacedPeers::~PacedPeers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    for (auto& t : m_threads)
        t.join();
}

} // namespace benchdata
