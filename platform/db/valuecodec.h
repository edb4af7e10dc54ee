#pragma once

#include "platform/db/fieldkind.h"

#include <QVariant>

struct sqlite3_stmt;

namespace tk::db {

// The one text form in which the layer stores dates and times, so that they compare and sort as text.
QString formatDateTime(const QDateTime& value); // yyyy-MM-dd HH:mm:ss.zzz
QString formatDate(const QDate& value);         // yyyy-MM-dd
QString formatTime(const QTime& value);         // HH:mm:ss.zzz
QDateTime parseDateTime(const QString& text);   // also takes the forms without milliseconds or with 'T'
QDate parseDate(const QString& text);
QTime parseTime(const QString& text);

// Binds one value at a 1-based parameter index. Throws DbError for a non-finite number or a kind the
// layer does not store; paramName only names the parameter in that message.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, const QString& paramName);

// Reads column i of the current row as the given kind; NULL reads as an invalid QVariant. Unknown
// (an expression) reads by the value's storage class.
QVariant columnValue(sqlite3_stmt* stmt, int i, FieldKind kind);

} // namespace tk::db
