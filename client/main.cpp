// Taskarion: the client program.
#include "client/help/helprouter.h"
#include "client/mainwindow/form_principal.h"
#include "client/startup/programbody.h"

#include "platform/remoting/heaptuning.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "shared/checkprevious.h"

int main(int argc, char** argv)
{
    tk::remoting::keepLargeBuffersInHeap();
    tk::ui::Application app(argc, argv);
    // A second copy brings the running one forward and ends without a window.
    if (tk::shared::CheckSingleInstance(0, 1))
        return 0;
    std::unique_ptr<tk::client::ClientProgram> program;
    // Help requests go to the HTML help viewer from before the first form until the program ends.
    // The application's help file is never set: the menu's Help opens the file on its own.
    tk::client::TconHTMLHelp helpRouter(tk::client::systemHelpViewer(), QString(), [&program]() -> QWidget* {
        return program ? &program->Form_Principal() : nullptr;
    });
    const tk::client::ScopedHelpRouter routing(helpRouter);
    if (!tk::ui::runGuarded([&] { program = tk::client::startClient(); }, QStringLiteral("Taskarion start-up")))
        return 1;
    if (!program)
        return 0;
    tk::shared::SetBringForwardHandler([&program] {
        QWidget& window = program->Form_Principal();
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    const int code = app.exec();
    tk::shared::SetBringForwardHandler({});
    return code;
}
