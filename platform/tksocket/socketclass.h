#pragma once

#include <QString>

namespace tk::tksocket {

struct SocketClass
{
    QString clsid; // "{…}", as the registry spells it
    QString programPath; // LocalServer32
};

// The registered class an opening asks for: by class identifier, or through HKEY_CLASSES_ROOT\<ProgID>\Clsid
// when none is given. Throws RemoteError (REGDB_E_CLASSNOTREG) when the class is not registered, has no
// program, or does not allow socket connections (its key lacks Sockets = "1").
SocketClass findSocketClass(const QString& clsid, const QString& progId);

} // namespace tk::tksocket
