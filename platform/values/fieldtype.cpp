/*
 * Reads a column's declared type text into a ValueKind and, for character types, a size. It
 * compares the trimmed, lowercased first word with fixed lists.
 */
#include "platform/values/fieldtype.h"

namespace tk::values {

namespace {

// The digits of the first "(digits)" in the text: the size of "varchar(50)", "varchar (50)".
int sizeInParentheses(QStringView d)
{
    // Each '(' is tried until one is followed by digits and then ')'. "varchar()" gives 0, as does
    // a run of digits too long for toInt.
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
    // The word stops at a blank or '(': "varchar (50)" and "varchar(50)" both give "varchar".
    qsizetype wordEnd = 0;
    while (wordEnd < d.size() && !d[wordEnd].isSpace() && d[wordEnd] != u'(')
        ++wordEnd;
    const QStringView word = QStringView(d).left(wordEnd);
    if (word == u"integer" || word == u"int" || word == u"smallint" || word == u"autoinc")
        return {ValueKind::Integer, 0};
    if (word == u"float" || word == u"double" || word == u"real" || word == u"numeric" || word == u"money")
        return {ValueKind::Float, 0};
    if (word == u"boolean" || word == u"bool")
        return {ValueKind::Boolean, 0};
    if (word == u"timestamp" || word == u"datetime")
        return {ValueKind::DateTime, 0};
    if (word == u"date")
        return {ValueKind::Date, 0};
    if (word == u"time")
        return {ValueKind::Time, 0};
    if (word == u"memo" || word == u"text" || word == u"clob")
        return {ValueKind::Memo, 0};
    if (word == u"blob" || word == u"graphic")
        return {ValueKind::Blob, 0};
    if (word == u"varchar" || word == u"char" || word == u"character")
        return {ValueKind::String, sizeInParentheses(d)};
    // Any other first word gives Unknown with size 0.
    return {};
}

} // namespace tk::values
