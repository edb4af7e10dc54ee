#include "platform/provider/sqlfrom.h"

namespace tk::dataset {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Skips a literal, quoted name or comment starting at i; returns the index after it, or i.
qsizetype skipQuoted(const QString& s, qsizetype i)
{
    const QChar c = s[i];
    if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
        const qsizetype e = s.indexOf(u'\n', i);
        return e < 0 ? s.size() : e + 1;
    }
    if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
        const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
        return e < 0 ? s.size() : e + 2;
    }
    QChar close;
    if (c == u'\'' || c == u'"' || c == u'`')
        close = c;
    else if (c == u'[')
        close = u']';
    else
        return i;
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            if (close != u']' && j + 1 < s.size() && s[j + 1] == close) { // doubled quote
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

// Reads one (possibly quoted) name at i; returns it unquoted and moves i past it.
QString readName(const QString& s, qsizetype& i)
{
    if (i >= s.size())
        return {};
    const QChar c = s[i];
    if (c == u'"' || c == u'`' || c == u'[') {
        const qsizetype end = skipQuoted(s, i);
        QString name = s.mid(i + 1, end - i - 2);
        if (c != u'[')
            name.replace(QString(2, c), QString(c));
        i = end;
        return name;
    }
    const qsizetype start = i;
    while (i < s.size() && isWordChar(s[i]))
        ++i;
    return s.mid(start, i - start);
}

void skipSpaces(const QString& s, qsizetype& i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
}

// Calls visit(start, end) for each word outside literals, quoted names, comments and parentheses,
// in order, until it returns true.
template<typename Visit>
void visitTopLevelWords(const QString& sql, Visit visit)
{
    int depth = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipQuoted(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
            ++i;
            continue;
        }
        if (!isWordChar(c)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < sql.size() && isWordChar(sql[i]))
            ++i;
        if (depth == 0 && visit(start, i))
            return;
    }
}

bool isWord(const QString& sql, qsizetype start, qsizetype end, QStringView word)
{
    return QStringView(sql).mid(start, end - start).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

QString firstFromTable(const QString& sql)
{
    QString name;
    visitTopLevelWords(sql, [&](qsizetype start, qsizetype end) {
        if (!isWord(sql, start, end, u"from"))
            return false;
        qsizetype i = end;
        skipSpaces(sql, i);
        name = readName(sql, i);
        skipSpaces(sql, i);
        if (i < sql.size() && sql[i] == u'.') { // schema.table
            ++i;
            skipSpaces(sql, i);
            name = readName(sql, i);
        }
        return true;
    });
    return name;
}

namespace {

struct OrderByClause
{
    qsizetype start = -1; // where ORDER begins; -1: no final clause
    qsizetype terms = -1; // just after BY
};

OrderByClause finalOrderByClause(const QString& sql)
{
    qsizetype order = -1; // the start of the previous word when that word was ORDER
    OrderByClause clause;
    visitTopLevelWords(sql, [&](qsizetype start, qsizetype end) {
        if (order >= 0 && isWord(sql, start, end, u"by"))
            clause = {order, end};
        else if (isWord(sql, start, end, u"limit"))
            clause = {}; // the order picks the rows the limit keeps
        order = isWord(sql, start, end, u"order") ? start : -1;
        return false;
    });
    return clause;
}

} // namespace

QString withoutFinalOrderBy(const QString& sql)
{
    const OrderByClause clause = finalOrderByClause(sql);
    return clause.start < 0 ? sql : sql.left(clause.start).trimmed();
}

QString finalOrderBy(const QString& sql)
{
    const OrderByClause clause = finalOrderByClause(sql);
    return clause.start < 0 ? QString() : sql.mid(clause.terms).trimmed();
}

QString quoteName(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace tk::dataset
