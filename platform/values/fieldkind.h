#pragma once

#include <QString>

namespace tk::values {

// The column types of the data model, read back from the declared type of a column.
enum class FieldKind { Unknown, Integer, Float, Boolean, DateTime, Date, Time, String, Memo, Blob };

struct FieldType
{
    FieldKind kind = FieldKind::Unknown;
    int size = 0; // characters for String, 0 otherwise
};

// "varchar(50)" -> String 50, "timestamp" -> DateTime, "memo text" -> Memo, "" -> Unknown.
FieldType fieldTypeFromDeclared(const QString& declared);

QString fieldKindName(FieldKind kind);

} // namespace tk::values
