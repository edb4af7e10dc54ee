#pragma once

#include "platform/db/query.h"
#include "platform/db/statementcache.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace tk::server {

using QueryParams = QList<std::pair<QString, QVariant>>;

// The single-value questions of the automation methods, on one of the connection's work queries: the
// statement replaces the query's text, the parameters are set by name, and the query is closed again
// before the answer returns.

// The named column of the first row; an invalid value (read as "", 0, 0.0 or false) when no row.
QVariant firstValue(tk::db::Query& q, const QStringList& sql, const QueryParams& params, const QString& column);
// Whether the select returns at least one row.
bool hasRows(tk::db::Query& q, const QStringList& sql, const QueryParams& params);
// Executes a statement; returns the rows it changed.
int executeOn(tk::db::Query& q, const QStringList& sql, const QueryParams& params);
// Moves a counter: the statement increments it and returns the new value (UPDATE ... RETURNING), so
// that two sessions never receive the same value. A counter without its row answers 1.
int nextCounter(tk::db::Query& q, const QStringList& sql, const QueryParams& params);
// The next key of an entity: its value in cfgs (the name upper-cased) plus one, stored; an entity
// without a row answers 1 and stores nothing.
int nextEntityKey(tk::db::Query& q, const QString& entity);

// The same on a statement of the caller's cache, prepared once for its text.
// The cached statement of that text with the parameters set, the values of its last run dropped.
tk::db::Query& prepared(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params);
QVariant firstValue(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params,
                    const QString& column);
bool hasRows(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params);
int executeOn(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params);
int nextCounter(tk::db::StatementCache& statements, const QStringList& sql, const QueryParams& params);
int nextEntityKey(tk::db::StatementCache& statements, const QString& entity);

} // namespace tk::server
