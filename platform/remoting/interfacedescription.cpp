/*
 * Looks a method up by a linear, case-insensitive scan, where the first match in declaration order
 * wins.
 */
#include "platform/remoting/interfacedescription.h"

namespace tk::remoting {

const MethodDescription* InterfaceDescription::find(const QString& methodName) const
{
    for (const MethodDescription& m : methods)
        if (m.name.compare(methodName, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

} // namespace tk::remoting
