// A settings file as any process of the machine may have left it. Whatever is refused must be refused
// with RegistryError; whatever is read must be written back so that reading it again changes nothing.
#include "platform/registry/registry.h"
#include "platform/registry/registrystore.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace tk::registry;

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    RegistryStore store;
    try {
        store = RegistryStore::load(path);
    } catch (const RegistryError&) {
        return 0;
    }
    (void)store.keyExists(QStringLiteral("Software\\Taskarion"));
    const QString once = folder.filePath(QStringLiteral("once.reg"));
    const QString twice = folder.filePath(QStringLiteral("twice.reg"));
    store.save(once);
    RegistryStore::load(once).save(twice);
    require(contents(once) == contents(twice));
    return 0;
}
