// TkSocket: relays client connections to the server objects of registered classes.
#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/heaptuning.h"
#include "platform/remoting/socketport.h"
#include "platform/tksocket/socketserver.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // Both process-wide settings are applied before the application object or any socket exists.
    tk::remoting::keepLargeBuffersInHeap();
    tk::remoting::raiseDescriptorLimit();
    QCoreApplication app(argc, argv);
    quint16 port = 0;
    try {
        // A port that cannot be read ends the program with status 1 and the reason on standard
        // error, before anything listens.
        port = tk::remoting::readSocketPort();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TkSocket: %s\n", e.what());
        return 1;
    }
    tk::tksocket::SocketServer server;
    if (!server.listen(QHostAddress::Any, port)) {
        std::fprintf(stderr, "TkSocket: cannot listen on port %u: %s\n", unsigned(port),
                     qPrintable(server.errorString()));
        return 1;
    }
    // From here on, all accepting and relaying runs in this one thread's event loop.
    return app.exec();
}
