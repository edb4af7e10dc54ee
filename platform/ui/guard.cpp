/*
 * Turns an exception escaping an event into a crash report, except a silent abort, which ends
 * quietly; runGuarded routes a callable's exceptions that way.
 */
#include "platform/ui/guard.h"

#include "platform/ui/crashreport.h"
#include "platform/ui/silentabort.h"

namespace tk::ui {

void handleEscapedException(const std::exception_ptr& error, const QString& place)
{
    try {
        // Rethrown only to tell a silent abort from the rest.
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return;
    } catch (...) {
    }
    try {
        reportCrash(describeException(error, place));
    } catch (...) {
        // Reporting must never take the program down with it.
    }
}

bool runGuarded(const std::function<void()>& work, const QString& place)
{
    try {
        work();
        return true;
    } catch (...) {
        handleEscapedException(std::current_exception(), place);
        return false;
    }
}

} // namespace tk::ui
