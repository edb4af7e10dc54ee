#pragma once

#include <QString>

namespace tk::connection {

// The server address the client connects to: HostIp under HKEY_LOCAL_MACHINE\Software\Taskarion.
// Empty text means this computer.

// A missing value, or a key that cannot be opened, reads as empty text; a value of another kind
// raises "Invalid data type for 'HostIp'".
QString ReadHostIp();

// Stores text as it is. Raises "Failed to set data for 'HostIp'" when the key cannot be opened or
// the write is refused, so a failed write is never taken for a stored one.
void WriteHostIp(const QString& text);

} // namespace tk::connection
