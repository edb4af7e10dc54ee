#pragma once

#include "platform/values/fieldtype.h"
#include "platform/values/valuetext.h"

#include <QVariant>

struct sqlite3_stmt;

namespace tk::db {

// Binds one value at a 1-based parameter index. Throws DbError for a non-finite number or a kind the
// layer does not store; paramName only names the parameter in that message. Text and bytes are bound
// in place from `room`, which must stay as it is until the parameter is bound again or the statement
// is finalized: the engine then copies nothing.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, const QString& paramName, QByteArray& room);

// Reads column i of the current row as the given kind; NULL reads as an invalid QVariant. Unknown
// (an expression) reads by the value's storage class.
QVariant columnValue(sqlite3_stmt* stmt, int i, values::ValueKind kind);

} // namespace tk::db
