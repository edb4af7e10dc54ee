// TaskarionServer: the application server.
#include "server/app/serverprogram.h"

int main(int argc, char** argv)
{
    return tk::server::RunServer(argc, argv);
}
