#pragma once

#include "platform/db/query.h"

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

} // namespace tk::server
