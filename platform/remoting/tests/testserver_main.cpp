// A server program for the process tests: serves the counter class on its local socket, handles the
// registration switches, and when started by activation ends after its last object is released.
// TASKARION_TEST_SERVER_LOG names a file where it notes its start and its end.
#include "platform/remoting/classregistration.h"
#include "platform/remoting/localservername.h"
#include "platform/remoting/objectserver.h"
#include "platform/remoting/tests/counterobject.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

void note(const QString& line)
{
    const QString path = qEnvironmentVariable("TASKARION_TEST_SERVER_LOG");
    if (path.isEmpty())
        return;
    QFile log(path);
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((line + u'\n').toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<tk::remoting::ServerClass> classes{tk::remoting::testing::CounterObject::serverClass()};
    const QString program = QCoreApplication::applicationFilePath();
    tk::remoting::StartSwitches switches;
    try {
        switches = tk::remoting::applyRegistrationSwitches(app.arguments().mid(1), classes, program);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (switches.endNow)
        return 0;

    tk::remoting::ObjectServer server;
    for (const auto& c : classes)
        server.registerClass(c);
    if (!server.listenLocal(tk::remoting::localServerName(program))) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    note(QStringLiteral("started ") + pid);
    if (switches.byActivation) {
        server.setEndsWhenIdle(true);
        QObject::connect(&server, &tk::remoting::ObjectServer::lastObjectReleased, &app, &QCoreApplication::quit);
        // A test that fails before connecting must not leave the program behind.
        QTimer::singleShot(120000, &app, [&] {
            if (server.liveObjects() == 0)
                app.quit();
        });
    }
    const int rc = app.exec();
    server.stop();
    note(QStringLiteral("ended ") + pid);
    return rc;
}
