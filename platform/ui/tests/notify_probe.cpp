// Runs the real application object with handlers that throw, and prints what the user would see:
//   ui_notify_probe <crash-report-folder>
// Each crash dialog prints "dialog: <text>"; the program prints "alive" when its loop ended normally.
#include "platform/ui/application.h"
#include "platform/ui/crashreport.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/silentabort.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace {

class FailingObject : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("posted event failed");
        if (event->type() == QEvent::Type(QEvent::User + 1))
            throw tk::ui::SilentAbort();
        return QObject::event(event);
    }
};

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    tk::ui::Application app(argc, argv);
    if (argc < 2)
        return 2;
    tk::ui::setCrashReportFolder(QString::fromLocal8Bit(argv[1]));
    tk::ui::setMessageAnswerer([](const tk::ui::MessageRequest& request) {
        if (request.style == tk::ui::MessageStyle::CrashReport)
            print(QStringLiteral("dialog: ") + request.text.section('\n', 0, 0));
        return tk::ui::MessageResult::Ok;
    });

    // A slot connected without the guard: only the application object stands between it and the
    // event loop.
    QPushButton button(QStringLiteral("&Backup Now"));
    button.setObjectName(QStringLiteral("btn_backup"));
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("clicked slot failed"); });
    button.show();

    FailingObject failing;
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::Type(QEvent::User + 1)));
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QTimer::singleShot(0, [&] { QTest::mouseClick(&button, Qt::LeftButton); });
    QTimer::singleShot(10, &app, &QCoreApplication::quit);
    const int code = app.exec();
    print(QStringLiteral("alive"));
    return code;
}
