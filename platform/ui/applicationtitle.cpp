#include "platform/ui/applicationtitle.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace tk::ui {

namespace {

// A box may be asked for from a worker thread while the main thread runs.
struct Title
{
    QMutex mutex;
    QString text;
};

Title& title()
{
    static Title t;
    return t;
}

} // namespace

void setApplicationTitle(const QString& text)
{
    QMutexLocker lock(&title().mutex);
    title().text = text;
}

QString applicationTitle()
{
    QMutexLocker lock(&title().mutex);
    return title().text.isEmpty() ? QCoreApplication::applicationName() : title().text;
}

} // namespace tk::ui
