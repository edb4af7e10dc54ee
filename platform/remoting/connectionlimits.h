#pragma once

#include <QtGlobal>

class QTcpServer;

namespace tk::remoting {

// What an object server grants a peer. A peer that has not signed in (see ServerObject::awaitsSignIn)
// gets small frames, a small decoding budget and a time limit, so that it cannot take the memory, the
// descriptors or the threads that signed-in clients need.
struct ConnectionLimits
{
    // Connections served at once; a further one gets an error frame and is closed.
    int maxConnections = 256;
    // A connection must name its class within this time.
    int openTimeoutMs = 10000;
    // A connection that has not signed in is closed after this long without a frame.
    int idleBeforeSignInMs = 300000;
    // The largest frame, and the most CBOR items in one frame, before sign-in.
    qint64 maxFrameBeforeSignIn = 64 * 1024;
    qint64 maxItemsBeforeSignIn = 16 * 1024;
    // A connection told to go is closed within this time, whatever its peer has left unread; then
    // it is reset.
    int closeDeadlineMs = 2000;
};

// Raises the process's soft descriptor limit (RLIMIT_NOFILE) to its hard one, so that the limit of
// connections, not the descriptors, decides who is served. Call at start, before the limits are read.
void raiseDescriptorLimit();

// The connections the process's descriptor limit (RLIMIT_NOFILE) leaves room for, each taking
// descriptorsEach, after a reserve for the rest of the program; never more than ceiling nor less than 1.
int connectionsWithinDescriptorLimit(int descriptorsEach, int ceiling);

// The limits of a server program: ConnectionLimits' own, with a connection cap that the descriptor
// limit allows (a socket, the thread's event descriptor and the database session's files each).
ConnectionLimits serverConnectionLimits();

// Out of descriptors, Qt stops accepting for good: the server tries again shortly after each failure,
// once some may have been freed.
void keepAcceptingAfterErrors(QTcpServer* server);

} // namespace tk::remoting
