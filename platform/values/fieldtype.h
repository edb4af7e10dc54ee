#pragma once

#include "platform/values/valuekind.h"

#include <QString>

namespace tk::values {

// The kind and size of a column, read back from the type its table declares.
struct FieldType
{
    ValueKind kind = ValueKind::Unknown;
    int size = 0; // characters for String, 0 otherwise
};

// "varchar(50)" -> String 50, "timestamp" -> DateTime, "memo text" -> Memo, "" -> Unknown.
FieldType fieldTypeFromDeclared(const QString& declared);

} // namespace tk::values
