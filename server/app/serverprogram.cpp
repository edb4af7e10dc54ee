#include "server/app/serverprogram.h"

#include "server/general/dtm_geral.h"
#include "server/rdm/serverclasses.h"
#include "server/window/form_principal.h"
#include "shared/checkprevious.h"

#include "platform/remoting/classregistration.h"
#include "platform/remoting/localservername.h"
#include "platform/remoting/objectserver.h"
#include "platform/shell/programversion.h"
#include "platform/ui/application.h"
#include "platform/ui/applicationtitle.h"
#include "platform/ui/guard.h"
#include "platform/ui/style.h"

#include <QCoreApplication>
#include <memory>
#include <stdexcept>

namespace tk::server {

namespace {

std::unique_ptr<QCoreApplication> makeApplication(bool windowed, int& argc, char** argv)
{
    if (windowed)
        return std::make_unique<tk::ui::Application>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

// A start-up step that fails ends the start: the failure is reported (a window, or the standard
// error without a display, and a report file) and the program ends.
template<typename Step>
bool startStep(Step&& step, const char* place)
{
    return tk::ui::runGuarded(std::forward<Step>(step), QString::fromLatin1(place));
}

} // namespace

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int RunServer(int argc, char** argv)
{
    const bool windowed = HasDisplay();
    const std::unique_ptr<QCoreApplication> app = makeApplication(windowed, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TaskarionServer"));
    QCoreApplication::setApplicationVersion(tk::shell::programVersion());
    const QString program = QCoreApplication::applicationFilePath();

    // The window does not exist yet: a refused start asks this instance to come forward, and it brings
    // its window back from the notification area (SetBringForwardHandler below).
    bool running = false;
    if (!startStep([&] { running = tk::shared::CheckSingleInstance(0, 1); }, "CheckSingleInstance"))
        return 1;
    if (running)
        return 0;

    const QList<tk::remoting::ServerClass> classes = serverClasses();
    tk::remoting::StartSwitches switches;
    if (!startStep(
            [&] { switches = tk::remoting::applyRegistrationSwitches(app->arguments().mid(1), classes, program); },
            "Registration"))
        return 1;
    if (switches.endNow)
        return 0;

    if (auto* gui = qobject_cast<tk::ui::Application*>(app.get())) {
        tk::ui::setApplicationTitle(QStringLiteral("Taskarion Server"));
        // The window is often hidden in the notification area; only closing it ends the program.
        gui->setQuitOnLastWindowClosed(false);
        tk::ui::applyApplicationStyle(*gui);
    }

    std::unique_ptr<Tdtm_geral> dtm;
    if (!startStep([&] { dtm = std::make_unique<Tdtm_geral>(tk::ui::handleEscapedException); }, "Tdtm_geral"))
        return 1;
    std::unique_ptr<TForm_principal> window;
    if (windowed)
        window = std::make_unique<TForm_principal>(*dtm);

    tk::remoting::ObjectServer server;
    server.setLimits(tk::remoting::serverConnectionLimits());
    for (const tk::remoting::ServerClass& c : classes)
        server.registerClass(c);
    if (!startStep(
            [&] {
                if (!server.listenLocal(tk::remoting::localServerName(program)))
                    throw std::runtime_error(("Cannot serve clients: " + server.errorString()).toStdString());
            },
            "ObjectServer"))
        return 1;

    // exit(), not quit(): quitting would close the windows, and closing the main window asks first.
    if (switches.byActivation) {
        server.setEndsWhenIdle(true);
        QObject::connect(&server, &tk::remoting::ObjectServer::lastObjectReleased, app.get(),
                         [] { QCoreApplication::exit(0); });
    }
    if (window) {
        window->setLiveClients([&server] { return server.liveObjects(); });
        QObject::connect(&server, &tk::remoting::ObjectServer::liveObjectsChanged, window.get(),
                         &TForm_principal::showConnectedClients);
        QObject::connect(window.get(), &TForm_principal::serverClosed, app.get(), [] { QCoreApplication::exit(0); });
        tk::shared::SetBringForwardHandler([w = window.get()] { w->restoreFromTray(); });
        window->minimizeToTray();
    }

    const int rc = app->exec();
    tk::shared::SetBringForwardHandler({});
    server.stop();
    return rc;
}

} // namespace tk::server
