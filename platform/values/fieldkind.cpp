/*
 * Reads a column's declared type text into a FieldKind and, for character types, a size, and gives
 * each kind a name. fieldTypeFromDeclared trims and lowercases the text, takes its first word and
 * compares that word with fixed lists. Only the character types read a size.
 */
#include "platform/values/fieldkind.h"

namespace tk::values {

namespace {

// The digits of the first "(digits)" in the text: the size of "varchar(50)", "varchar (50)".
int sizeInParentheses(QStringView d)
{
    // Each '(' is tried in turn: "char (n) (20)" skips the first one, which has no digits, and
    // gives 20. "varchar()" gives 0, and so does a run of digits too long for an int, because
    // toInt fails on it.
    for (qsizetype open = d.indexOf(u'('); open >= 0; open = d.indexOf(u'(', open + 1)) {
        qsizetype end = open + 1;
        while (end < d.size() && d[end].isDigit())
            ++end;
        if (end > open + 1 && end < d.size() && d[end] == u')')
            return d.mid(open + 1, end - open - 1).toInt();
    }
    return 0;
}

} // namespace

// Runs for every column of every statement prepared: a plain scan, no expression to compile.
FieldType fieldTypeFromDeclared(const QString& declared)
{
    const QString d = declared.trimmed().toLower();
    if (d.isEmpty())
        return {};
    // The word ends at the first blank or '(', so "VARCHAR(50)" and "memo text" give "varchar" and
    // "memo". A first word not in any list gives Unknown with size 0.
    qsizetype wordEnd = 0;
    while (wordEnd < d.size() && !d[wordEnd].isSpace() && d[wordEnd] != u'(')
        ++wordEnd;
    const QStringView word = QStringView(d).left(wordEnd);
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
    if (word == u"varchar" || word == u"char" || word == u"character")
        return {FieldKind::String, sizeInParentheses(d)};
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
    // Reached only by a value outside the listed kinds, which gets empty text.
    return {};
}

} // namespace tk::values
