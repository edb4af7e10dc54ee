// TaskarionServer: prepares the data folder and its database.
#include "server/database/databasefile.h"
#include "server/settings/unt_lib.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Taskarion Server"));
    QTextStream out(stdout), err(stderr);
    try {
        const auto session = tk::server::ConnectDatabase();
        out << "Database ready: " << session->settings().databaseFile << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        err << "TaskarionServer: " << e.what() << Qt::endl;
        return 1;
    }
}
