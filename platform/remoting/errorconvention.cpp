/*
 * Rethrows the exception in flight to sort it by type; a RemoteError whose code is zero or
 * positive is reported as E_UNEXPECTED but keeps its message.
 */
#include "platform/remoting/errorconvention.h"

#include "platform/remoting/remoteerror.h"

#include <exception>

namespace tk::remoting {

ErrorInfo currentExceptionError()
{
    try {
        throw;
    } catch (const RemoteError& e) {
        return {e.code() < 0 ? e.code() : hresult::Unexpected, e.message()};
    } catch (const std::exception& e) {
        return {hresult::Unexpected, QString::fromUtf8(e.what())};
    } catch (...) {
        return {hresult::Unexpected, QStringLiteral("Unknown exception")};
    }
}

} // namespace tk::remoting
