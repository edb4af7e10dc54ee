/*
 * Checks an archive entry name against a fixed order of rules and returns the first problem found,
 * or an empty string.
 */
#include "platform/archive/entryname.h"

#include <QRegularExpression>

namespace tk::archive {

QString entryNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    if (name.endsWith(u'/') || name.endsWith(u'\\'))
        return QStringLiteral("it is a folder");
    // This catches a leading separator and a drive form such as "C:x", where the second character
    // is ':' after a letter.
    if (name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() >= 2 && name[1] == u':' && name[0].isLetter()))
        return QStringLiteral("the name is absolute");
    // Both separators are checked on every platform, so a name with a backslash cannot slip
    // through on systems where it is a plain character.
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    const QStringList parts = name.split(separator);
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("the name leads out of the folder");
    if (parts.contains(QStringLiteral(".")))
        return QStringLiteral("the name points at a folder");
    // ".." and "." are checked first so they get their specific message. Any other separator left
    // over still refuses the name.
    if (parts.size() > 1)
        return QStringLiteral("the name has a folder part");
    if (name.startsWith(u'.'))
        return QStringLiteral("the name is hidden");
    for (QChar c : name) {
        // Refuses every character below 0x20, tab and newline included.
        if (c.unicode() < 0x20)
            return QStringLiteral("the name holds a control character");
    }
    return {};
}

} // namespace tk::archive
