#pragma once

#include "platform/db/session.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace tk::server {

// The database file inside the data folder.
QString databaseFileName(const QString& dataFolder);

// The statements of the delivered database's layout.
QString deliveredSchema();

// The delivered layout in a database of its own, in memory: read as SQLite reads it.
std::unique_ptr<tk::db::Session> openDeliveredLayout();

// The tables of the delivered layout, as SQLite reads them from it.
QStringList deliveredTables();

// Creates the tables and indexes of the delivered layout that the database lacks (as after a repair
// that lost their definitions), empty; returns the names of the tables created.
QStringList CreateMissingTables(tk::db::Session& session);

// Writes the delivered database (every table, key and key-allocation row) to a new file,
// readable by its owner only. The file appears complete or not at all.
void CreateDeliveredDatabase(const QString& file);

// Prepares the session settings (registry, folders), creates the delivered database when the
// data folder has none, and opens a session on it for the calling thread.
// A session that must open on a database whose schema is damaged, to repair it, says so.
std::unique_ptr<tk::db::Session> ConnectDatabase(bool opensWithDamagedSchema = false);

} // namespace tk::server
