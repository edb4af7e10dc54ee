/*
 * Chooses the server class an open asks for, and writes class identifiers the way the registry
 * spells them.
 */
#include "platform/remoting/serverclass.h"

namespace tk::remoting {

const ServerClass* findServerClass(const QList<ServerClass>& classes, const QString& clsid, const QString& progId)
{
    // A given class identifier decides the match on its own: if it does not parse or matches no
    // class, the result is null and the program identifier is not tried.
    if (!clsid.trimmed().isEmpty()) {
        const QUuid wanted = QUuid::fromString(clsid.trimmed());
        if (wanted.isNull())
            return nullptr;
        for (const ServerClass& c : classes)
            if (c.clsid == wanted)
                return &c;
        return nullptr;
    }
    for (const ServerClass& c : classes)
        if (c.progId.compare(progId.trimmed(), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString clsidText(const QUuid& clsid) { return clsid.toString(QUuid::WithBraces).toUpper(); }

} // namespace tk::remoting
