#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tk::db {

class Session;

// Percent done, 0 to 100, reported while a long operation runs.
using ProgressCallback = std::function<void(int percent)>;

// The engine's findings for one table and its indexes; empty when the table is sound.
QStringList verifyTable(Session& session, const QString& table, const ProgressCallback& progress = {});

struct RepairOutcome
{
    // The table's pages were damaged, and it was rebuilt from the rows that could still be read. Its
    // old pages may be left unused until compactDatabase runs.
    bool rebuilt = false;
    // Rows that could not be read and are gone; -1 when the damaged table could not be counted.
    qint64 rowsLost = 0;
    // The table verifies sound afterwards.
    bool sound = true;
};

// Rebuilds the table's indexes from its rows; when that leaves the table damaged, rebuilds the table
// from the rows that can still be read.
RepairOutcome repairTable(Session& session, const QString& table, const ProgressCallback& progress = {});

// Rewrites the database whole, which reclaims the pages that rebuilt tables left unused. False when
// it could not (a damaged table, or an unfinished statement of the session): the pages then stay
// unused, which harms nothing. Call it outside any transaction of the session.
bool compactDatabase(Session& session);

// Writes a consistent copy of the whole database as of one moment into a new single file (no
// journal beside it), readable by its owner only. Other sessions may write meanwhile.
void copyDatabaseTo(Session& session, const QString& targetFile);

// Removes a database file that no session has open, with the journal files the engine may have left
// beside it.
void removeDatabaseFile(const QString& file);

// Replaces the whole content of the session's database by that of another database file, in one
// step that other sessions see either entirely or not at all.
void copyDatabaseFrom(Session& session, const QString& sourceFile);

} // namespace tk::db
