// A program that registers itself with the single-instance guard and reports what happens:
//   instance_probe <instance-folder> <max-instances>
// It prints "registered window=<id>" or "refused", then "record owner=<id> count=<n>"; a registered
// probe prints "forward <window state>" each time a later start asks it to come forward, and ends
// on "quit" from its standard input. A refused probe ends with code 3.
#include "shared/checkprevious.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void printRecord()
{
    const tk::shared::InstanceRecord record = tk::shared::ReadInstanceRecord();
    print(QStringLiteral("record owner=%1 count=%2").arg(record.OwnerWindow).arg(record.InstanceCount));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    tk::shared::SetInstanceFolder(QString::fromLocal8Bit(argv[1]));

    QWidget window;
    window.setWindowTitle(QStringLiteral("probe"));
    window.showMinimized();
    tk::shared::SetBringForwardHandler([&window] {
        print(QStringLiteral("forward ")
              + (window.isMinimized() ? QStringLiteral("minimized") : QStringLiteral("normal")));
        window.showMinimized();
    });

    if (tk::shared::CheckSingleInstance(window.winId(), QByteArray(argv[2]).toInt())) {
        print(QStringLiteral("refused"));
        printRecord();
        return 3;
    }
    print(QStringLiteral("registered window=%1").arg(quint32(window.winId())));
    printRecord();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0 || QByteArray(line).startsWith("quit"))
            app.quit();
    });
    // A probe that its test forgot must not live on.
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    return app.exec();
}
