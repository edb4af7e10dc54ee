/*
 * Translates between ValueKind and its text name by a linear search of one table, so both
 * directions always use the same spelling.
 */
#include "platform/values/valuekind.h"

namespace tk::values {

namespace {

struct KindName
{
    ValueKind kind;
    const char16_t* name;
};

constexpr KindName kKindNames[] = {
    {ValueKind::Unknown, u"unknown"}, {ValueKind::Integer, u"integer"},   {ValueKind::Float, u"float"},
    {ValueKind::Boolean, u"boolean"}, {ValueKind::DateTime, u"datetime"}, {ValueKind::Date, u"date"},
    {ValueKind::Time, u"time"},       {ValueKind::String, u"string"},     {ValueKind::Memo, u"memo"},
    {ValueKind::Blob, u"blob"},
};

} // namespace

QString kindName(ValueKind kind)
{
    for (const auto& k : kKindNames)
        if (k.kind == kind)
            return QString::fromUtf16(k.name);
    // A kind outside the table reads as Unknown's name.
    return QStringLiteral("unknown");
}

ValueKind kindFromName(QStringView name, bool* ok)
{
    for (const auto& k : kKindNames) {
        // The match is exact and case-sensitive. "unknown" itself succeeds with ok true, which
        // tells it apart from a failed lookup; ok is written on both paths.
        if (name == QStringView(k.name)) {
            *ok = true;
            return k.kind;
        }
    }
    *ok = false;
    return ValueKind::Unknown;
}

} // namespace tk::values
