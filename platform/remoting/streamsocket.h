#pragma once

#include <QIODevice>
#include <functional>

class QObject;

namespace tk::remoting::streamsocket {

// What the server and the relay do alike with a QTcpSocket or a QLocalSocket.

// Calls f (in context's thread) when the peer closes or the connection fails.
void onClosed(QIODevice* socket, QObject* context, std::function<void()> f);
// Sends what is buffered now instead of at the next turn of the event loop.
void flush(QIODevice* socket);
// Writes the bytes and sends them now. On a TCP socket with nothing buffered before them they go
// straight to the descriptor, so the socket's write notifier is not switched on and off around them
// (each switch wakes the thread's event dispatcher); what the descriptor does not take at once is
// buffered and sent as write() would.
void send(QIODevice* socket, const QByteArray& bytes);
// Closes after the buffered bytes have gone out.
void closeGracefully(QIODevice* socket);
// Closes at once, dropping what is buffered; the peer sees a reset.
void abort(QIODevice* socket);
bool isConnected(const QIODevice* socket);
// Bounds what Qt reads ahead from the peer (0: unbounded).
void setReadBufferSize(QIODevice* socket, qint64 size);

} // namespace tk::remoting::streamsocket
