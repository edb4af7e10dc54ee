/*
 * Both functions open kTaskarionKey under the local-machine root with the same arguments and then
 * read or write the HostIp string. Only the writer turns a key that fails to open into a
 * RegistryError.
 */
#include "tools/connection/hostip.h"

#include "platform/registry/registry.h"

namespace tk::connection {

namespace {

const QString kHostIp = QStringLiteral("HostIp");

} // namespace

QString ReadHostIp()
{
    registry::Registry reg(registry::RootKey::LocalMachine);
    if (!reg.openKey(registry::kTaskarionKey, true))
        return {};
    return reg.readString(kHostIp);
}

void WriteHostIp(const QString& text)
{
    registry::Registry reg(registry::RootKey::LocalMachine);
    if (!reg.openKey(registry::kTaskarionKey, true))
        throw registry::RegistryError(QStringLiteral("Failed to set data for '%1'").arg(kHostIp));
    reg.writeString(kHostIp, text);
}

} // namespace tk::connection
