#include "platform/archive/entryname.h"

namespace tk::archive {

QString entryNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    if (name.endsWith(u'/') || name.endsWith(u'\\'))
        return QStringLiteral("it is a folder");
    if (name.startsWith(u'/') || name.startsWith(u'\\')
        || (name.size() >= 2 && name[1] == u':' && name[0].isLetter()))
        return QStringLiteral("the name is absolute");
    if (name.contains(u'/') || name.contains(u'\\'))
        return QStringLiteral("the name has a folder part");
    // "." and ".." fall here too.
    if (name.startsWith(u'.'))
        return QStringLiteral("the name is hidden");
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return QStringLiteral("the name holds a control character");
    }
    return {};
}

} // namespace tk::archive
