// Taskarion: the client program.
#include "client/startup/programbody.h"

#include "platform/ui/application.h"
#include "shared/checkprevious.h"

int main(int argc, char** argv)
{
    tk::ui::Application app(argc, argv);
    // A second copy brings the running one forward and ends without a window.
    if (tk::shared::CheckSingleInstance(0, 1))
        return 0;
    auto program = tk::client::startClient();
    if (!program)
        return 0;
    return app.exec();
}
