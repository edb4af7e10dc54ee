#include "platform/db/maintenance.h"

#include "platform/db/query.h"
#include "platform/db/repairsupport.h"
#include "platform/db/session.h"
#include "platform/db/tablerebuild.h"

#include <QFile>
#include <sqlite3.h>

namespace tk::db {

namespace {

// SQLite cannot tell how far a statement has come; report a figure that rises with the work done
// and never reaches 100 before the end.
class ProgressTicker
{
public:
    ProgressTicker(Session& session, const ProgressCallback& progress)
        : m_session(session)
        , m_progress(progress)
    {
        if (!m_progress)
            return;
        m_progress(0);
        sqlite3_progress_handler(m_session.handle(), 10000, &ProgressTicker::tick, this);
    }
    ~ProgressTicker()
    {
        if (!m_progress)
            return;
        sqlite3_progress_handler(m_session.handle(), 0, nullptr, nullptr);
    }
    void finish()
    {
        if (m_progress)
            m_progress(100);
    }

private:
    static int tick(void* self)
    {
        auto* t = static_cast<ProgressTicker*>(self);
        ++t->m_ticks;
        const int percent = 99 - 99 * 20 / (20 + t->m_ticks);
        if (percent != t->m_last) {
            t->m_last = percent;
            t->m_progress(percent);
        }
        return 0;
    }

    Session& m_session;
    const ProgressCallback& m_progress;
    int m_ticks = 0;
    int m_last = 0;
};

void requireTable(Session& session, const QString& table)
{
    if (!session.hasTable(table))
        throw DbError(QStringLiteral("Table '%1' does not exist").arg(table));
}

void runBackup(sqlite3* target, sqlite3* source)
{
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(target)), sqlite3_errcode(target));
    int rc;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
        sqlite3_sleep(20);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

} // namespace

QStringList verifyTable(Session& session, const QString& table, const ProgressCallback& progress)
{
    requireTable(session, table);
    ProgressTicker ticker(session, progress);
    Query q(session);
    q.setSql(QStringLiteral("PRAGMA integrity_check(%1)").arg(quotedIdentifier(table)));
    QStringList findings;
    for (q.open(); !q.eof(); q.next()) {
        const QString line = q.value(0).toString();
        if (line != u"ok")
            findings << line;
    }
    ticker.finish();
    return findings;
}

namespace {

// Damage that an index rebuild cannot mend lies in the table's own pages.
bool reindexMends(Session& session, const QString& table)
{
    try {
        session.execute(QStringLiteral("REINDEX %1").arg(quotedIdentifier(table)));
        return verifyTable(session, table).isEmpty();
    } catch (const DbError& e) {
        if (!isDamageCode(e.code()))
            throw;
        return false;
    }
}

} // namespace

RepairOutcome repairTable(Session& session, const QString& table, const ProgressCallback& progress)
{
    requireTable(session, table);
    ProgressTicker ticker(session, progress);
    RepairOutcome outcome;
    if (!reindexMends(session, table)) {
        outcome.rebuilt = true;
        outcome.rowsLost = rebuildTable(session, table).rowsLost;
        outcome.sound = verifyTable(session, table).isEmpty();
    }
    ticker.finish();
    return outcome;
}

bool compactDatabase(Session& session)
{
    // Checked as the rebuild reads them, so that damage in another table stops the compaction
    // rather than being copied as if it were rows.
    session.execute(QStringLiteral("PRAGMA cell_size_check=ON"));
    bool done = true;
    try {
        session.execute(QStringLiteral("VACUUM"));
    } catch (const DbError&) {
        done = false;
    }
    session.execute(QStringLiteral("PRAGMA cell_size_check=OFF"));
    return done;
}

void copyDatabaseTo(Session& session, const QString& targetFile)
{
    if (QFile::exists(targetFile))
        throw DbError(QStringLiteral("Cannot copy the database: '%1' exists already").arg(targetFile));
    SessionSettings settings;
    settings.databaseFile = targetFile;
    settings.createIfMissing = true;
    {
        // Create the file with owner-only rights before SQLite writes anything into it.
        QFile f(targetFile);
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            throw DbError(QStringLiteral("Cannot create '%1': %2").arg(targetFile, f.errorString()));
    }
    try {
        Session target(settings);
        runBackup(target.handle(), session.handle());
        // A snapshot is one self-contained file. A copy of a database whose schema is damaged cannot
        // change its journal mode; closing its only session leaves it one file all the same.
        try {
            target.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        } catch (const DbError& e) {
            if (!isDamageCode(e.code()))
                throw;
        }
    } catch (...) {
        removeDatabaseFile(targetFile);
        throw;
    }
}

void removeDatabaseFile(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

void copyDatabaseFrom(Session& session, const QString& sourceFile)
{
    SessionSettings settings;
    settings.databaseFile = sourceFile;
    settings.readOnly = true;
    Session source(settings);
    runBackup(session.handle(), source.handle());
}

} // namespace tk::db
