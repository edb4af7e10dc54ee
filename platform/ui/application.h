#pragma once

#include <QApplication>

namespace tk::ui {

// The application object of every program: the last net under every event, so that an exception
// that escapes a handler ends only that event (see guard.h).
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Where an event was going, for crash reports: "QPushButton \"btn_ok\" (MouseButtonRelease)".
QString describeEventPlace(const QObject* receiver, const QEvent* event);

} // namespace tk::ui
