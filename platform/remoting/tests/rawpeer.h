#pragma once

#include <QCborMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace tk::remoting::testing {

// A peer that writes whatever bytes a test wants and reads the frames that come back, blocking.
class RawPeer
{
public:
    // Connects to 127.0.0.1:port; false when that fails.
    bool connectTo(quint16 port);
    QTcpSocket& socket() { return m_socket; }

    void sendBytes(const QByteArray& bytes);
    void sendFrame(const QCborMap& map);
    void sendOpen(const QString& clsid, const QString& progId = {});
    void sendCall(qint64 id, const QString& method, const QCborArray& args);

    // The next frame's map; an empty map when none arrives in time or it is not a map.
    QCborMap readMap(int timeoutMs = 10000);
    // Whether the other side closes the connection in time.
    bool waitClosed(int timeoutMs = 10000);

private:
    QTcpSocket m_socket;
};

// A peer with a small receive buffer that opens an object of the class, then sends frames whose error
// answers repeat them (about 3 MB of answers) and never reads a byte. Plain blocking sockets: nothing
// reads on its behalf.
class Flooder
{
public:
    explicit Flooder(quint16 port);
    ~Flooder();
    Flooder(const Flooder&) = delete;
    Flooder& operator=(const Flooder&) = delete;

    // About 3 MB of such frames, or as much as the other side takes in; false when nothing went.
    bool flood(const QString& clsid);
    // The open and then such frames for about `bytes`, until the other side takes nothing in for
    // stallMs; the bytes it took.
    qint64 floodUntilStalled(const QString& clsid, qint64 bytes, int stallMs);

private:
    qint64 send(const QString& clsid, int frames);

    int m_fd;
    bool m_connected = false;
};

// Two connected TCP sockets in the calling thread, for tests of the frame reader.
struct SocketPair
{
    SocketPair();
    QTcpServer server;
    QTcpSocket writer;
    std::unique_ptr<QTcpSocket> reader;
};

} // namespace tk::remoting::testing
