/*
 * Finds, builds and opens the server's SQLite database, using a schema script compiled into the
 * program as a Qt resource. The script is also loaded into a throwaway in-memory database, so
 * other code can read the delivered layout as SQLite parses it. CreateMissingTables replays any
 * definitions a live session lacks. ConnectDatabase creates the file on first use through
 * CreateDeliveredDatabase, which writes a ".new" file and renames it, so the real name only ever
 * points to a finished database, then opens a session with the prepared settings.
 */
#include "server/database/databasefile.h"

#include "server/settings/unt_lib.h"

#include "platform/db/query.h"

#include <QFile>
#include <QMutex>

namespace tk::server {

QString databaseFileName(const QString& dataFolder) { return dataFolder + QStringLiteral("/taskarion.db"); }

QString deliveredSchema()
{
    // The ":/" prefix is a Qt resource path, so failing to open it means the script was not built
    // into the program, not that a disk file is missing.
    QFile f(QStringLiteral(":/taskarion/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw tk::db::DbError(QStringLiteral("The database layout is missing from the program"));
    return QString::fromUtf8(f.readAll());
}

std::unique_ptr<tk::db::Session> openDeliveredLayout()
{
    tk::db::SessionSettings settings;
    // ":memory:" gives SQLite a private database that vanishes with the session, so each call runs
    // the whole script on a fresh copy.
    settings.databaseFile = QStringLiteral(":memory:");
    settings.createIfMissing = true;
    auto layout = std::make_unique<tk::db::Session>(settings);
    layout->execute(deliveredSchema());
    return layout;
}

QStringList deliveredTables() { return openDeliveredLayout()->tables(); }

QStringList CreateMissingTables(tk::db::Session& session)
{
    const std::unique_ptr<tk::db::Session> layout = openDeliveredLayout();
    tk::db::Query delivered(*layout);
    // `type <> 'table'` is 0 for tables and 1 for everything else, so tables come first and each
    // index follows its table. Within each group, rows keep creation order. Entries with null sql,
    // such as automatic indexes, are skipped.
    delivered.setSql(QStringLiteral("select type, name, sql from sqlite_schema where sql is not null "
                                    "order by type <> 'table', rowid"));
    tk::db::Query present(session);
    // SQLite names are case-insensitive, so a table the database spells in other capitals still
    // counts as present.
    present.setSql(QStringLiteral("select 1 from sqlite_schema where type = :type and name = :name collate nocase"));
    QStringList created;
    for (delivered.open(); !delivered.eof(); delivered.next()) {
        const QString type = delivered.value(0).toString();
        const QString name = delivered.value(1).toString();
        present.setParam(QStringLiteral("type"), type);
        present.setParam(QStringLiteral("name"), name);
        present.open();
        const bool exists = !present.eof();
        // Closed before the next row binds new parameters to the same query.
        present.close();
        if (exists)
            continue;
        session.execute(delivered.value(2).toString());
        // Indexes and other objects are created too, but only table names are reported.
        if (type == u"table")
            created << name;
    }
    return created;
}

void CreateDeliveredDatabase(const QString& file)
{
    const QString partial = file + QStringLiteral(".new");
    // Clears a leftover from an earlier attempt that failed before the rename.
    QFile::remove(partial);
    {
        QFile f(partial);
        // The file is created and restricted to its owner before SQLite opens it, so the database
        // is never readable by others, not even while empty.
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            throw tk::db::DbError(QStringLiteral("Cannot create the database '%1': %2").arg(partial, f.errorString()));
    }
    try {
        tk::db::SessionSettings settings;
        settings.databaseFile = partial;
        settings.createIfMissing = true;
        tk::db::Session session(settings);
        // The whole script runs in one transaction, so a failure leaves no half-built layout
        // behind.
        session.execute(QStringLiteral("BEGIN IMMEDIATE"));
        session.execute(deliveredSchema());
        session.execute(QStringLiteral("COMMIT"));
        // One file, no journal beside it, before it takes its real name.
        session.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (...) {
        // Any failure, of any exception type, removes the partial file and rethrows the original
        // exception unchanged.
        QFile::remove(partial);
        throw;
    }
    // The session has closed by now. QFile::rename does not overwrite, so it fails if another
    // creator has already put a file at this name.
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        if (!QFile::exists(file))
            throw tk::db::DbError(QStringLiteral("Cannot create the database '%1'").arg(file));
        // Another server thread or process made it meanwhile: theirs stands.
    }
}

std::unique_ptr<tk::db::Session> ConnectDatabase(bool opensWithDamagedSchema)
{
    const PreparedDatabase prepared = Prepare_Database();
    const QString file = databaseFileName(prepared.folder);
    if (!QFile::exists(file)) {
        // The static mutex serialises creation within this process, and the second exists check
        // stops a thread that waited from building the file again. Creators in other processes are
        // handled by the rename.
        static QMutex creating;
        QMutexLocker lock(&creating);
        if (!QFile::exists(file))
            CreateDeliveredDatabase(file);
    }
    tk::db::SessionSettings settings;
    settings.databaseFile = file;
    settings.forcedFlush = prepared.forcedFlush;
    settings.opensWithDamagedSchema = opensWithDamagedSchema;
    return std::make_unique<tk::db::Session>(settings);
}

} // namespace tk::server
