#pragma once

#include <QString>
#include <sqlite3.h>

// What the check, the row salvage and the rebuild of a damaged table share.
namespace tk::db {

// A table or index name as SQL takes it, whatever characters it holds.
inline QString quotedIdentifier(const QString& name)
{
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

// Whether an engine result code (extended or not) says the file's pages are damaged.
inline bool isDamageCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace tk::db
