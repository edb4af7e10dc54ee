#include "platform/provider/keysetcursor.h"

#include "platform/db/query.h"
#include "platform/provider/sqlfrom.h"

#include <QRegularExpression>

namespace tk::dataset::detail {

namespace {

// The result column an ORDER BY term names: by the result's own name, else by the column of a table
// it shows; -1 when none or more than one.
int columnOfTerm(const std::vector<db::FieldInfo>& result, const QString& name)
{
    int byName = -1, byOrigin = -1, names = 0, origins = 0;
    for (int i = 0; i < int(result.size()); ++i) {
        if (result[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) {
            byName = i;
            ++names;
        } else if (result[size_t(i)].originName.compare(name, Qt::CaseInsensitive) == 0) {
            byOrigin = i;
            ++origins;
        }
    }
    if (names > 0)
        return names == 1 ? byName : -1;
    return origins == 1 ? byOrigin : -1;
}

QString unquoted(const QString& name) { return name.startsWith(u'"') ? name.mid(1, name.size() - 2) : name; }

// Whether a term's qualifier names the table a result column comes from: the table itself, or the
// alias the statement gives it ("taskarions wk", "taskarions as wk"). An ORDER BY of another table's
// column of the same name would be followed by the wrong column.
bool qualifies(const QString& sql, const QString& qualifier, const QString& table)
{
    if (qualifier.isEmpty())
        return true;
    if (table.isEmpty())
        return false;
    if (qualifier.compare(table, Qt::CaseInsensitive) == 0)
        return true;
    const QRegularExpression alias(QStringLiteral(R"(\b%1\s+(?:as\s+)?"?%2"?(?![\w$]))")
                                       .arg(QRegularExpression::escape(table), QRegularExpression::escape(qualifier)),
                                   QRegularExpression::CaseInsensitiveOption);
    return alias.match(sql).hasMatch();
}

bool nameIsUnique(const std::vector<db::FieldInfo>& result, int column)
{
    int same = 0;
    for (const db::FieldInfo& info : result)
        same += info.name.compare(result[size_t(column)].name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return same == 1;
}

QVariant rawValue(const db::Query& cursor, int column)
{
    using Storage = db::Query::Storage;
    switch (cursor.storage(column)) {
    case Storage::Null: return {};
    case Storage::Integer: return cursor.integerAt(column);
    case Storage::Float: return cursor.floatAt(column);
    case Storage::Text: return QString::fromUtf8(cursor.bytesAt(column));
    case Storage::Blob: return cursor.bytesAt(column).toByteArray();
    }
    return {};
}

QString paramOf(size_t term) { return QStringLiteral("tk_after%1").arg(term); }

QString narrow(const QString& condition) { return QStringLiteral("likelihood(%1, 0.0000001)").arg(condition); }

} // namespace

std::unique_ptr<KeysetCursor> KeysetCursor::plan(const QString& sql, const std::vector<db::FieldInfo>& result,
                                                 const QStringList& keyFields)
{
    if (keyFields.isEmpty())
        return nullptr;
    static const QRegularExpression termPattern(
        QStringLiteral(R"(^(?:([A-Za-z_][\w$]*|"[^"]+")\s*\.\s*)?([A-Za-z_][\w$]*|"[^"]+")(?:\s+(asc|desc))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    std::unique_ptr<KeysetCursor> plan(new KeysetCursor);
    const auto addTerm = [&](int column, bool descending) {
        for (const Term& t : plan->m_terms)
            if (t.column == column)
                return true; // a repeated term orders nothing further
        if (column < 0 || !nameIsUnique(result, column))
            return false;
        plan->m_terms.push_back({column, quoteName(result[size_t(column)].name), descending});
        return true;
    };
    const QString orderBy = finalOrderBy(sql);
    if (!orderBy.isEmpty()) {
        for (const QString& text : orderBy.split(u',')) {
            const QRegularExpressionMatch m = termPattern.match(text.trimmed());
            if (!m.hasMatch())
                return nullptr;
            const int column = columnOfTerm(result, unquoted(m.captured(2)));
            if (column >= 0 && !qualifies(sql, unquoted(m.captured(1)), result[size_t(column)].table))
                return nullptr;
            if (!addTerm(column, m.captured(3).compare("desc", Qt::CaseInsensitive) == 0))
                return nullptr;
        }
    }
    const size_t ordered = plan->m_terms.size();
    for (const QString& key : keyFields) {
        int column = -1;
        for (int i = 0; i < int(result.size()) && column < 0; ++i)
            if (result[size_t(i)].name.compare(key, Qt::CaseInsensitive) == 0)
                column = i;
        if (!addTerm(column, false))
            return nullptr;
    }
    plan->m_inner = withoutFinalOrderBy(sql);
    QStringList order;
    for (const Term& t : plan->m_terms)
        order << t.name + (t.descending ? QStringLiteral(" desc") : QString());
    plan->m_orderBy = QStringLiteral("\norder by ") + order.join(QStringLiteral(", "));
    // Where the key had to be added, the first packet is read in the same order as the later ones.
    plan->m_firstSql = plan->m_terms.size() == ordered && !orderBy.isEmpty()
        ? sql
        : QStringLiteral("select * from (\n%1\n)%2").arg(plan->m_inner, plan->m_orderBy);
    return plan;
}

KeysetCursor::~KeysetCursor() = default;

void KeysetCursor::remember(const db::Query& cursor)
{
    m_last.clear();
    for (const Term& t : m_terms)
        m_last.push_back(rawValue(cursor, t.column));
}

// The rows after the remembered one from term on, as the order sorts them: NULL first when ascending,
// last when descending, as SQLite sorts.
QString KeysetCursor::after(size_t term) const
{
    const Term& t = m_terms[term];
    const bool isNull = m_last[term].isNull();
    const bool last = term + 1 == m_terms.size();
    const QString p = u':' + paramOf(term);
    const QString rest = last ? QString() : after(term + 1);
    if (!t.descending) {
        if (isNull)
            return last ? t.name + " is not null"
                        : QStringLiteral("(%1 is not null or (%1 is null and %2))").arg(t.name, rest);
        return last ? QStringLiteral("%1 > %2").arg(t.name, p)
                    : QStringLiteral("(%1 > %2 or (%1 = %2 and %3))").arg(t.name, p, rest);
    }
    if (isNull)
        return last ? QStringLiteral("0") : QStringLiteral("(%1 is null and %2)").arg(t.name, rest);
    return last ? QStringLiteral("(%1 < %2 or %1 is null)").arg(t.name, p)
                : QStringLiteral("(%1 < %2 or %1 is null or (%1 = %2 and %3))").arg(t.name, p, rest);
}

db::Query& KeysetCursor::resume(db::Query& first)
{
    if (!m_next || &m_next->session() != &first.session())
        m_next = std::make_unique<db::Query>(first.session());
    // Told that almost no row passes, SQLite seeks to the first of them by the first term's index rather
    // than by a bound of the selection's own (a range of numbers, say), which would read every row
    // before it; merely unlikely, it still prefers a range closed at both ends.
    QString condition = narrow(after(0));
    if (m_terms.size() > 1 && !m_terms[0].descending && !m_last[0].isNull())
        condition = narrow(QStringLiteral("%1 >= :%2").arg(m_terms[0].name, paramOf(0))) + " and " + condition;
    m_next->setSql(QStringLiteral("select * from (\n%1\n) where %2%3").arg(m_inner, condition, m_orderBy));
    m_next->clearParams();
    m_next->setParamsFrom(first);
    for (size_t i = 0; i < m_terms.size(); ++i)
        m_next->setParam(paramOf(i), m_last[i]);
    m_next->open();
    return *m_next;
}

void KeysetCursor::close()
{
    if (m_next)
        m_next->close();
}

} // namespace tk::dataset::detail
