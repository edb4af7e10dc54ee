/*
 * Accepts an optional minus, 1 to 15 whole digits, and optionally a point followed by at least one
 * digit, with nothing else around them.
 */
#include "platform/export/plainnumber.h"

#include <QLocale>

namespace tk::exporting {

bool isPlainNumber(QStringView text, double* value)
{
    qsizetype i = !text.isEmpty() && text.front() == u'-' ? 1 : 0;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - start;
    };
    const qsizetype whole = digits();
    // "+5", ".5" and a 16-digit whole part fail here; "5." fails below.
    if (whole < 1 || whole > 15)
        return false;
    if (i < text.size()) {
        if (text[i] != u'.')
            return false;
        ++i;
        if (digits() < 1 || i < text.size())
            return false;
    }
    if (value)
        *value = QLocale::c().toDouble(text);
    return true;
}

} // namespace tk::exporting
