/*
 * Detects a damaged schema table by reading it whole, and mends one on a scratch copy. The copy
 * loses its damaged schema pages and is checked in a separate read-only session. Only then does it
 * replace the live content.
 */
#include "platform/db/schemarepair.h"

#include "platform/db/maintenance.h"
#include "platform/db/query.h"
#include "platform/db/repairsupport.h"
#include "platform/db/schemapages.h"
#include "platform/db/session.h"

namespace tk::db {

bool schemaDamaged(Session& session)
{
    try {
        // Counting visits every page of the schema table.
        Query q(session);
        q.setSql(QStringLiteral("select count(*) from main.sqlite_schema"));
        q.open();
        return false;
    } catch (const DbError& e) {
        // Any error other than a damage code is passed on unchanged.
        if (!isDamageCode(e.code()))
            throw;
        return true;
    }
}

void repairSchema(Session& session, const QString& scratchFile)
{
    // Removes the scratch file on every way out, thrown errors included.
    struct Scratch
    {
        const QString& file;
        ~Scratch() { removeDatabaseFile(file); }
    } scratch{scratchFile};
    copyDatabaseTo(session, scratchFile);
    unlinkDamagedSchemaPages(scratchFile);
    {
        SessionSettings settings;
        settings.databaseFile = scratchFile;
        settings.readOnly = true;
        Session mended(settings);
        if (schemaDamaged(mended))
            throw DbError(QStringLiteral("The database schema is damaged beyond repair"), SQLITE_CORRUPT);
    }
    copyDatabaseFrom(session, scratchFile);
}

} // namespace tk::db
