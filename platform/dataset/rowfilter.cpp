/*
 * Parses a `field=literal` filter into a field name and a typed literal, binds the name to a field
 * index once the dataset's fields are known, and compares each row's value at that index with
 * sameValue. An empty filter, or one not yet bound, passes every row.
 */
#include "platform/dataset/rowfilter.h"

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"

#include <QRegularExpression>

namespace tk::dataset {

RowFilter RowFilter::parse(const QString& expression)
{
    RowFilter f;
    const QString text = expression.trimmed();
    if (text.isEmpty())
        return f;
    // The name cannot hold '=', so everything after the first '=' is the literal: "a = 'x=y'" has
    // the literal 'x=y'.
    static const QRegularExpression form(QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.+)$)"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        throw DataSetError(QStringLiteral("Filter '%1' is not of the form field=value").arg(expression));
    const QString literal = m.captured(2).trimmed();
    if (literal.compare(u"true", Qt::CaseInsensitive) == 0) {
        f.m_literal = true;
    } else if (literal.compare(u"false", Qt::CaseInsensitive) == 0) {
        f.m_literal = false;
    } else if (literal.size() >= 2 && literal.startsWith(u'\'') && literal.endsWith(u'\'')) {
        QString s = literal.mid(1, literal.size() - 2);
        if (s.remove(QStringLiteral("''")).contains(u'\''))
            throw DataSetError(QStringLiteral("Filter '%1' has a badly quoted text").arg(expression));
        // remove altered s, so the text is taken again from literal before each doubled quote
        // becomes one.
        f.m_literal = literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    } else {
        bool ok = false;
        // Integers are tried before doubles, so 12 is a qlonglong and 1.5 a double; an unquoted
        // word fails both.
        const qlonglong n = literal.toLongLong(&ok);
        if (ok) {
            f.m_literal = n;
        } else {
            const double d = literal.toDouble(&ok);
            if (!ok)
                throw DataSetError(QStringLiteral("Filter '%1' has a value that is not understood").arg(expression));
            f.m_literal = d;
        }
    }
    f.m_text = expression;
    f.m_field = m.captured(1);
    return f;
}

void RowFilter::bind(const Fields& fields)
{
    if (isEmpty())
        return;
    const int i = fields.indexOf(m_field);
    if (i < 0)
        throw DataSetError(QStringLiteral("Filter '%1' names no field of the dataset").arg(m_text));
    const ValueKind k = fields.at(i).kind;
    const int t = m_literal.typeId();
    // A number of either kind fits Integer and Float fields, text fits String and Memo, and a bool
    // only Boolean.
    const bool fits = (t == QMetaType::Bool && k == ValueKind::Boolean)
        || (t == QMetaType::QString && (k == ValueKind::String || k == ValueKind::Memo))
        || ((t == QMetaType::LongLong || t == QMetaType::Double) && (k == ValueKind::Integer || k == ValueKind::Float));
    if (!fits)
        throw DataSetError(QStringLiteral("Filter '%1' compares field '%2' of kind %3 with a value of another kind")
                               .arg(m_text, fields.at(i).name, kindName(fields.at(i))));
    m_index = i;
}

bool RowFilter::matches(const RowValues& row) const
{
    // m_index stays -1 until bind succeeds, which is also the case for an empty filter.
    if (m_index < 0)
        return true;
    return sameValue(row[size_t(m_index)], m_literal);
}

} // namespace tk::dataset
