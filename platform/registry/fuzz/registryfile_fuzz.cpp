// A settings file as any process of the machine may have left it. Whatever is refused must be refused
// with RegistryError; whatever is read must be written back so that reading it again changes nothing.
#include "platform/fuzzsupport/harness.h"
#include "platform/registry/registry.h"
#include "platform/registry/registrystore.h"

#include <QFile>
#include <cstdint>

using namespace tk::registry;
using namespace tk::fuzz;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeInput(QStringLiteral("HKEY_LOCAL_MACHINE.reg"), data, size);
    RegistryStore store;
    try {
        store = RegistryStore::load(path);
    } catch (const RegistryError&) {
        return 0;
    }
    (void)store.keyExists(QStringLiteral("Software\\Taskarion"));
    const QString once = scratchPath(QStringLiteral("once.reg"));
    const QString twice = scratchPath(QStringLiteral("twice.reg"));
    store.save(once);
    RegistryStore::load(once).save(twice);
    require(contents(once) == contents(twice));
    return 0;
}
