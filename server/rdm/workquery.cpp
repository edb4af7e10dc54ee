/*
 * Runs the automation methods' single-value questions and counter moves on a query. prepare
 * replaces the statement's text and parameters, each reader opens the query, and CloseAfter closes
 * it again on return or throw. The cache overloads fetch the statement kept for the joined text
 * and hand it to the query overloads, so one text reuses one cached statement. nextCounter and
 * nextEntityKey read the value an UPDATE ... RETURNING gives back, and answer 1 when no row
 * matched.
 */
#include "server/rdm/workquery.h"

#include "server/database/textcase.h"

namespace tk::server {

namespace {

void prepare(tk::db::Query& q, const QStringList& sql, const QueryParams& params)
{
    q.setSqlLines(sql);
    // Clearing first drops the parameters of the statement this query ran before, so a name the
    // new statement lacks is not carried over.
    q.clearParams();
    for (const auto& [name, value] : params)
        q.setParam(name, value);
}

// Closes the query however the reading ends.
struct CloseAfter
{
    tk::db::Query& q;
    ~CloseAfter() { q.close(); }
};

} // namespace

QVariant firstValue(tk::db::Query& q, const QStringList& sql, const QueryParams& params, const QString& column)
{
    prepare(q, sql, params);
    q.open();
    // Declared after open, so an open that throws is not followed by a close; from here on every
    // return or throw closes the query.
    CloseAfter closing{q};
    return q.eof() ? QVariant() : q.value(column);
}

bool hasRows(tk::db::Query& q, const QStringList& sql, const QueryParams& params)
{
    prepare(q, sql, params);
    q.open();
    CloseAfter closing{q};
    return !q.eof();
}

int executeOn(tk::db::Query& q, const QStringList& sql, const QueryParams& params)
{
    prepare(q, sql, params);
    return q.execute();
}

int nextCounter(tk::db::Query& q, const QStringList& sql, const QueryParams& params)
{
    prepare(q, sql, params);
    q.open();
    CloseAfter closing{q};
    // Eof means the UPDATE matched no counter row, for example an entity without a cfgs row: the
    // answer is 1 and nothing is stored.
    return q.eof() ? 1 : q.value(0).toInt();
}

namespace {

const QStringList nextKeySql{
    "Update cfgs set c_chave=coalesce(c_chave,0)+1 where c_entidade=:entidade returning c_chave"};

} // namespace

tk::db::Query& prepared(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params)
{
    // The key is the lines joined by newlines, so the lines {"a","b"} and the single line "ab" get
    // separate cached statements.
    tk::db::Query& q = statements.statement(sql.join(u'\n'));
    prepare(q, sql, params);
    return q;
}

int nextEntityKey(tk::db::Query& q, const QString& entity)
{
    // The name is upper-cased first, so "order" and "ORDER" both move the same cfgs row.
    return nextCounter(q, nextKeySql, {{"entidade", upperAscii(entity)}});
}

QVariant firstValue(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params,
                    const QString& column)
{
    return firstValue(statements.statement(sql.join(u'\n')), sql, params, column);
}

bool hasRows(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params)
{
    return hasRows(statements.statement(sql.join(u'\n')), sql, params);
}

int executeOn(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params)
{
    return executeOn(statements.statement(sql.join(u'\n')), sql, params);
}

int nextCounter(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params)
{
    return nextCounter(statements.statement(sql.join(u'\n')), sql, params);
}

int nextEntityKey(tk::db::StatementCache& statements, const QString& entity)
{
    return nextCounter(statements, nextKeySql, {{"entidade", upperAscii(entity)}});
}

} // namespace tk::server
