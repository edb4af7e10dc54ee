/*
 * Copies the text and shifts each letter a to z down to A to Z by code.
 */
#include "server/database/textcase.h"

namespace tk::server {

QString upperAscii(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - ('a' - 'A'));
    return result;
}

} // namespace tk::server
