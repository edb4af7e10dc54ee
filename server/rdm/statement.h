#pragma once

#include "platform/db/query.h"

#include <QDateTime>
#include <QStringList>
#include <stdexcept>

namespace tk::server {

// Gives a query a new statement. The values set for the old one are dropped, so a parameter the new
// statement names but the caller forgets fails the fetch instead of reusing a stale value.
inline void replaceLines(tk::db::Query& query, const QStringList& lines)
{
    query.setSqlLines(lines);
    query.clearParams();
}

// A date-time argument must be a real instant before any statement changes.
inline void requireDateTime(const QDateTime& value, const char* argument)
{
    if (!value.isValid())
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid date and time").arg(QLatin1String(argument)).toStdString());
}

} // namespace tk::server
