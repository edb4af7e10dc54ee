// TaskarionServer: the application server.
#include "server/app/serverprogram.h"

#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/heaptuning.h"

int main(int argc, char** argv)
{
    // Both process-wide settings are made before the server starts, so every connection runs under
    // them.
    tk::remoting::keepLargeBuffersInHeap();
    tk::remoting::raiseDescriptorLimit();
    return tk::server::RunServer(argc, argv);
}
