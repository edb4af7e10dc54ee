#pragma once

#include <QString>

namespace tk::server {

// Refuses (MaintenanceError) a file chosen for a restore that is the live database, its journal, or
// any other file of the data folder, however it is reached (a link, another name of the same file).
// Nothing is opened to find out: closing any handle of its own on the live database would drop the
// locks through which SQLite tells other programs that the database is in use.
void RequireOutsideDataFolder(const QString& chosen, const QString& dataFolder, const QString& database);

} // namespace tk::server
