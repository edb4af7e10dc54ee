#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace benchdata {

// Plain blocking sockets for peers that a bench drives itself, with no event loop in between.
// A socket connected to 127.0.0.1:port, TCP_NODELAY set; -1 when the connection fails.
int connectLoopback(quint16 port);
bool sendAll(int socket, const QByteArray& bytes);
// The next frame's payload; empty when the connection ends before one arrives whole.
QByteArray readFrame(int socket);
// Reads until the other side closes.
void readToEnd(int socket);

// `count` peers, each running `once(peer)` every periodMs, spread evenly over the period, on a few
// threads of their own, from construction until destruction. A peer that falls behind skips no turn.
class PacedPeers
{
public:
    PacedPeers(int count, int periodMs, std::function<void(int peer)> once);
    ~PacedPeers();
    PacedPeers(const PacedPeers&) = delete;
    PacedPeers& operator=(const PacedPeers&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false; // under m_mutex
    std::vector<std::thread> m_threads;
};

} // namespace benchdata
