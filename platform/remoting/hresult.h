#pragma once

#include <QtGlobal>

namespace tk::remoting {

// Error codes that travel in error frames: the automation platform's HRESULTs, as signed 32-bit values.
namespace hresult {
inline constexpr qint32 make(quint32 value) { return static_cast<qint32>(value); }

inline constexpr qint32 Unexpected = make(0x8000FFFFu); // E_UNEXPECTED: a method body failed
inline constexpr qint32 UnknownName = make(0x80020006u); // DISP_E_UNKNOWNNAME
inline constexpr qint32 BadParamCount = make(0x8002000Eu); // DISP_E_BADPARAMCOUNT
inline constexpr qint32 ClassNotRegistered = make(0x80040154u); // REGDB_E_CLASSNOTREG
inline constexpr qint32 ServerExecFailure = make(0x80080005u); // CO_E_SERVER_EXEC_FAILURE
inline constexpr qint32 InvalidData = make(0x8001000Fu); // RPC_E_INVALID_DATA: a malformed frame
inline constexpr qint32 Disconnected = make(0x80010108u); // RPC_E_DISCONNECTED
inline constexpr qint32 Timeout = make(0x8001011Fu); // RPC_E_TIMEOUT
inline constexpr qint32 RetryLater = make(0x8001010Au); // RPC_E_SERVERCALL_RETRYLATER: too many connections
} // namespace hresult

} // namespace tk::remoting
