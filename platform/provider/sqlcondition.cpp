/*
 * Builds the NULL-safe text that compares one column with a named parameter, comparing dates and
 * date-times through julianday.
 */
#include "platform/provider/sqlcondition.h"

namespace tk::dataset {

QString sqlEquals(const QString& quotedColumn, ValueKind kind, const QString& param)
{
    if (kind == ValueKind::DateTime || kind == ValueKind::Date)
        return QStringLiteral("julianday(%1) is julianday(:%2)").arg(quotedColumn, param);
    return QStringLiteral("%1 is :%2").arg(quotedColumn, param);
}

} // namespace tk::dataset
