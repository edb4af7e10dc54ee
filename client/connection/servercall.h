#pragma once

#include "platform/remoting/socketconnection.h"
#include "platform/remoting/variant.h"

#include <type_traits>

namespace tk::client {

// A late-bound call of a server method by name: each argument goes as the Variant of its C++ type
// (int: integer, double: float, QString: text, QDateTime: date, bool: Boolean) and the result comes
// back converted to Result with the platform's conversions. Catches nothing.
template<typename Result = void, typename... Args>
Result callServer(tk::remoting::SocketConnection& connection, const QString& method, const Args&... args)
{
    static_assert(((std::is_same_v<Args, int> || std::is_same_v<Args, double> || std::is_same_v<Args, QString>
                    || std::is_same_v<Args, QDateTime> || std::is_same_v<Args, bool>)&&...),
                  "server arguments are integers, floats, texts, dates or Booleans");
    const tk::remoting::Variant result = connection.call(method, {tk::remoting::Variant(args)...});
    if constexpr (!std::is_void_v<Result>)
        return result.value<Result>();
}

} // namespace tk::client
