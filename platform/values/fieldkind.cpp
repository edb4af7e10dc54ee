#include "platform/values/fieldkind.h"

#include <QRegularExpression>

namespace tk::db {

FieldType fieldTypeFromDeclared(const QString& declared)
{
    const QString d = declared.trimmed().toLower();
    if (d.isEmpty())
        return {};
    const QString word = d.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
    if (word == u"integer" || word == u"int" || word == u"smallint" || word == u"autoinc")
        return {FieldKind::Integer, 0};
    if (word == u"float" || word == u"double" || word == u"real" || word == u"numeric" || word == u"money")
        return {FieldKind::Float, 0};
    if (word == u"boolean" || word == u"bool")
        return {FieldKind::Boolean, 0};
    if (word == u"timestamp" || word == u"datetime")
        return {FieldKind::DateTime, 0};
    if (word == u"date")
        return {FieldKind::Date, 0};
    if (word == u"time")
        return {FieldKind::Time, 0};
    if (word == u"memo" || word == u"text" || word == u"clob")
        return {FieldKind::Memo, 0};
    if (word == u"blob" || word == u"graphic")
        return {FieldKind::Blob, 0};
    if (word == u"varchar" || word == u"char" || word == u"character") {
        static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)"));
        const auto m = size.match(d);
        return {FieldKind::String, m.hasMatch() ? m.captured(1).toInt() : 0};
    }
    return {};
}

QString fieldKindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Unknown: return QStringLiteral("Unknown");
    case FieldKind::Integer: return QStringLiteral("Integer");
    case FieldKind::Float: return QStringLiteral("Float");
    case FieldKind::Boolean: return QStringLiteral("Boolean");
    case FieldKind::DateTime: return QStringLiteral("DateTime");
    case FieldKind::Date: return QStringLiteral("Date");
    case FieldKind::Time: return QStringLiteral("Time");
    case FieldKind::String: return QStringLiteral("String");
    case FieldKind::Memo: return QStringLiteral("Memo");
    case FieldKind::Blob: return QStringLiteral("Blob");
    }
    return {};
}

} // namespace tk::db
