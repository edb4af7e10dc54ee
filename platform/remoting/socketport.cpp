/*
 * Reads the socket port from the registry, using the default when the key or the value is missing.
 */
#include "platform/remoting/socketport.h"

#include "platform/registry/registry.h"

namespace tk::remoting {

quint16 readSocketPort()
{
    using namespace tk::registry;
    const QString name = QStringLiteral("SocketPort");
    Registry reg(RootKey::LocalMachine);
    if (!reg.openKey(kTaskarionKey, true) || !reg.valueExists(name))
        return kDefaultSocketPort;
    const qint32 port = reg.readInteger(name);
    // The range is checked before the narrowing cast, so 0 or 70000 is refused rather than
    // wrapped.
    if (port < 1 || port > 65535)
        throw RegistryError(QStringLiteral("Invalid port %1 in '%2'").arg(port).arg(name));
    return quint16(port);
}

} // namespace tk::remoting
