/*
 * Sends every event through QApplication::notify inside a try block; an exception from a handler
 * goes to handleEscapedException, together with the receiver's class, object name and event type.
 */
#include "platform/ui/application.h"

#include "platform/ui/guard.h"

#include <QEvent>
#include <QMetaEnum>

namespace tk::ui {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleEscapedException(std::current_exception(), describeEventPlace(receiver, event));
        // False tells Qt the event was not handled, and the loop goes on with the next event.
        return false;
    }
}

QString describeEventPlace(const QObject* receiver, const QEvent* event)
{
    QString place = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("no receiver");
    if (receiver && !receiver->objectName().isEmpty())
        place += QStringLiteral(" \"%1\"").arg(receiver->objectName());
    if (event) {
        // valueToKey returns null for a type with no enum name, such as a user event, so its
        // number is written instead.
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        place += QStringLiteral(" (%1)").arg(type ? QString::fromLatin1(type) : QString::number(event->type()));
    }
    return place;
}

} // namespace tk::ui
