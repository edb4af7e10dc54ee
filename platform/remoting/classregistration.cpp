/*
 * Writes and removes a class's registry entries under HKEY_CLASSES_ROOT, and reads the start-up
 * switches that decide which of the two to do. Each value is written through a freshly opened
 * Registry on its own key. Registration runs the class's own updateRegistration step last and
 * unregistration runs it first, so the step runs while the common keys exist.
 * applyRegistrationSwitches tests the unregister switch before the register switch, and otherwise
 * registers again quietly.
 */
#include "platform/remoting/classregistration.h"

#include "platform/registry/registry.h"

namespace tk::remoting {

using tk::registry::Registry;
using tk::registry::RegistryError;
using tk::registry::RootKey;

namespace {

void writeKeyValue(const QString& key, const QString& name, const QString& value)
{
    Registry reg(RootKey::ClassesRoot);
    // Passing true opens the key even when it is missing; a failure throws and stops registration
    // midway, with the earlier keys already written.
    if (!reg.openKey(key, true))
        throw RegistryError(QStringLiteral("Failed to create key %1").arg(key));
    reg.writeString(name, value);
}

bool hasSwitch(const QStringList& arguments, QLatin1String name)
{
    // The text after the first character is compared, so "/RegServer" and "-regserver" both match
    // "regserver" but "--regserver" does not.
    for (const QString& a : arguments)
        if ((a.startsWith(u'/') || a.startsWith(u'-')) && a.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString classKey(const QUuid& clsid) { return QStringLiteral("CLSID\\") + clsidText(clsid); }

void registerClass(const ServerClass& serverClass, const QString& programPath)
{
    const QString key = classKey(serverClass.clsid);
    writeKeyValue(key, QString(), serverClass.description);
    writeKeyValue(key + QStringLiteral("\\ProgID"), QString(), serverClass.progId);
    writeKeyValue(key + QStringLiteral("\\LocalServer32"), QString(), programPath);
    writeKeyValue(serverClass.progId, QString(), serverClass.description);
    writeKeyValue(serverClass.progId + QStringLiteral("\\Clsid"), QString(), clsidText(serverClass.clsid));
    // The class's own step comes after the five writes, so a RegistryError from any of them skips
    // it.
    if (serverClass.updateRegistration)
        serverClass.updateRegistration(true, serverClass);
}

void unregisterClass(const ServerClass& serverClass)
{
    if (serverClass.updateRegistration)
        serverClass.updateRegistration(false, serverClass);
    Registry reg(RootKey::ClassesRoot);
    reg.deleteKey(classKey(serverClass.clsid));
    if (!serverClass.progId.isEmpty())
        reg.deleteKey(serverClass.progId);
}

void registerTransports(const QUuid& clsid)
{
    writeKeyValue(classKey(clsid), QStringLiteral("Sockets"), QStringLiteral("1"));
    writeKeyValue(classKey(clsid), QStringLiteral("Web"), QStringLiteral("1"));
}

void unregisterTransports(const QUuid& clsid)
{
    Registry reg(RootKey::ClassesRoot);
    if (!reg.openKey(classKey(clsid), false))
        return;
    reg.deleteValue(QStringLiteral("Sockets"));
    reg.deleteValue(QStringLiteral("Web"));
}

StartSwitches applyRegistrationSwitches(const QStringList& arguments, const QList<ServerClass>& classes,
                                        const QString& programPath)
{
    StartSwitches result;
    // Unregister is tested first, so arguments holding both switches only unregister.
    if (hasSwitch(arguments, QLatin1String("unregserver"))) {
        for (const ServerClass& c : classes)
            unregisterClass(c);
        result.endNow = true;
        return result;
    }
    if (hasSwitch(arguments, QLatin1String("regserver"))) {
        for (const ServerClass& c : classes)
            registerClass(c, programPath);
        result.endNow = true;
        return result;
    }
    // byActivation is set only on this path; a register or unregister run returns it false.
    result.byActivation =
        hasSwitch(arguments, QLatin1String("automation")) || hasSwitch(arguments, QLatin1String("embedding"));
    try {
        for (const ServerClass& c : classes)
            registerClass(c, programPath);
    } catch (const RegistryError&) {
        // A start without the rights to register still serves.
    }
    return result;
}

} // namespace tk::remoting
