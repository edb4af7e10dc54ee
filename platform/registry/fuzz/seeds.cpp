// Writes the seed corpus of the settings-file harness through the registry itself:
// registry_fuzz_seeds <corpus folder>.
#include "platform/fuzzsupport/seedcorpus.h"
#include "platform/registry/registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace tk::registry;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString corpus =
        tk::fuzz::harnessCorpus(tk::fuzz::seedRoot(argc, argv), QStringLiteral("registry_registryfile_fuzz"));
    // The registry is pointed at an empty temporary folder, so the seeds never touch the machine's
    // settings; the folder is removed only when main returns, after the copies.
    QTemporaryDir store;
    qputenv("TASKARION_REGISTRY", QFile::encodeName(store.path()));
    Registry settings;
    settings.openKey(kTaskarionKey, true);
    settings.writeString(QStringLiteral("Path"), QStringLiteral("/srv/taskarion/data"));
    settings.writeString(QStringLiteral("HostIp"), QStringLiteral(" 192.168.0.10 "));
    settings.writeInteger(QStringLiteral("SocketPort"), 2110);
    settings.writeInteger(QStringLiteral("ForceChange"), -1);
    // Quotes, a backslash, a newline and a tab make the seed exercise the writer's escaping.
    settings.writeString(QStringLiteral("Quoted"), QStringLiteral("a \"quoted\"\\ text\non two lines\tand a tab"));
    // Another root key writes its own store file, so this seed holds a value whose name is empty.
    Registry classes(RootKey::ClassesRoot);
    classes.openKey(QStringLiteral("CLSID\\{9B1E2A40-1C53-4D5B-8E0F-3A1D6C7B8E90}\\LocalServer32"), true);
    classes.writeString(QString(), QStringLiteral("/usr/bin/TaskarionServer"));
    // Each root key's file is copied as its own seed.
    QFile::copy(settings.storeFile(), corpus + QStringLiteral("/settings"));
    QFile::copy(classes.storeFile(), corpus + QStringLiteral("/classes"));
    return 0;
}
