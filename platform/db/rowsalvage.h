#pragma once

#include <QString>
#include <functional>

struct sqlite3_stmt;

namespace tk::db {

class Session;

// Told each row that could be read: the statement stands on it, row id first, then every column.
using SalvagedRow = std::function<void(sqlite3_stmt* row)>;

// Reads every row of a table that the engine can still read, in row id order, every page checked as it
// is read. Where a damaged page (or a row's damaged overflow) breaks the scan, the reading resumes at
// the first row id past it. Returns the number of rows told.
qint64 salvageRows(Session& session, const QString& table, const SalvagedRow& onRow);

} // namespace tk::db
