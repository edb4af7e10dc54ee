/*
 * Resolves the class an opening asks for to its server program, using HKEY_CLASSES_ROOT. The class
 * identifier, or else the Clsid value under the ProgID key, must parse to a non-null id. That id's
 * class key must exist, carry Sockets = "1" and name a LocalServer32 program. Each failure throws
 * RemoteError with the class-not-registered code and names the class as the client gave it, not
 * the resolved id.
 */
#include "platform/tksocket/socketclass.h"

#include "platform/registry/registry.h"
#include "platform/remoting/classregistration.h"
#include "platform/remoting/remoteerror.h"

#include <QUuid>

namespace tk::tksocket {

using tk::registry::Registry;
using tk::registry::RegistryError;
using tk::registry::RootKey;
using tk::remoting::RemoteError;

namespace {

[[noreturn]] void notRegistered(const QString& what)
{
    throw RemoteError(QStringLiteral("Class not registered: %1").arg(what), tk::remoting::hresult::ClassNotRegistered);
}

// The default value of a key; empty when the key or the value is missing or not text.
QString defaultValue(const QString& key)
{
    Registry reg(RootKey::ClassesRoot);
    if (!reg.openKey(key, false))
        return {};
    try {
        // The empty value name reads the key's default value, and trimming drops the whitespace
        // around it.
        return reg.readString(QString()).trimmed();
    } catch (const RegistryError&) {
        return {};
    }
}

QUuid classOfProgId(const QString& progId)
{
    // A program identifier names one key; a path would reach other keys.
    if (progId.isEmpty() || progId.contains(u'\\') || progId.contains(u'/'))
        return {};
    // A missing or unparsable value yields a null id, which findSocketClass reports as not
    // registered.
    return QUuid::fromString(defaultValue(progId + QStringLiteral("\\Clsid")));
}

} // namespace

SocketClass findSocketClass(const QString& clsid, const QString& progId)
{
    // A clsid made only of whitespace counts as absent, so the ProgID is used; asked keeps the
    // client's own spelling for the messages.
    const QString asked = clsid.trimmed().isEmpty() ? progId : clsid;
    const QUuid id = clsid.trimmed().isEmpty() ? classOfProgId(progId.trimmed()) : QUuid::fromString(clsid.trimmed());
    if (id.isNull())
        notRegistered(asked);

    const QString key = tk::remoting::classKey(id);
    Registry reg(RootKey::ClassesRoot);
    if (!reg.openKey(key, false))
        notRegistered(asked);
    QString sockets;
    try {
        sockets = reg.readString(QStringLiteral("Sockets"));
    } catch (const RegistryError&) {
    }
    // A Sockets value that is missing or not text leaves the string empty, and it is then refused
    // like any value other than "1".
    if (sockets != QLatin1String("1"))
        throw RemoteError(QStringLiteral("The class %1 does not allow socket connections").arg(asked),
                          tk::remoting::hresult::ClassNotRegistered);

    QString program = defaultValue(key + QStringLiteral("\\LocalServer32"));
    // Quotes around the whole value are stripped, so "\"a b\"" becomes a b; a single unmatched
    // quote stays as it is.
    if (program.size() >= 2 && program.startsWith(u'"') && program.endsWith(u'"'))
        program = program.mid(1, program.size() - 2);
    if (program.isEmpty())
        throw RemoteError(QStringLiteral("The class %1 names no server program").arg(asked),
                          tk::remoting::hresult::ClassNotRegistered);
    // The returned id uses the registry spelling from clsidText, whatever form the client sent.
    return SocketClass{tk::remoting::clsidText(id), program};
}

} // namespace tk::tksocket
