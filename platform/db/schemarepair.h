#pragma once

#include <QString>

namespace tk::db {

class Session;

// Whether the schema table has a page that the engine refuses: then no statement can be prepared.
bool schemaDamaged(Session& session);

// Mends a database whose schema table has damaged pages. A copy is taken through the engine into
// scratchFile (which must not exist, and is removed afterwards), the damaged pages are taken out of
// the copy's schema, and the copy replaces the database's content in one step, as copyDatabaseFrom
// does. The tables and indexes whose definitions lay on those pages are gone, their pages unused
// until compactDatabase runs; every other one is kept whole. Call it outside any transaction of
// the session, while no other session writes.
void repairSchema(Session& session, const QString& scratchFile);

} // namespace tk::db
