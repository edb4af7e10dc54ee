// Restore of a backup archive. Everything is checked before anything changes: that the file chosen is
// no file of the data folder, the archive, every entry's name and size, and the database inside,
// unpacked apart. Then its data is copied into the live
// database while client calls are held back, the start-up upgrades run on it, and the archive's other
// files replace those of the data folder.
#include "server/general/dtm_geral.h"

#include "server/database/databasefile.h"
#include "server/database/indexes.h"
#include "server/database/upgrades.h"
#include "server/general/maintenanceerror.h"
#include "server/general/outsidedatafolder.h"
#include "server/rdm/callgate.h"

#include "platform/archive/zipreader.h"
#include "platform/db/maintenance.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tk::server {

namespace {

void requireBackupEntries(const QStringList& names, const QString& database, const QString& dataFolder)
{
    if (!names.contains(database))
        throw MaintenanceError(
            QStringLiteral("The archive holds no Taskarion database ('%1'); nothing was restored.").arg(database));
    for (const QString& name : names) {
        if (name.startsWith(database + u'-'))
            throw MaintenanceError(QStringLiteral("The archive holds '%1', the journal of a database in use, which no "
                                                  "backup contains; nothing was restored.")
                                       .arg(name));
        if (QFileInfo(QDir(dataFolder).filePath(name)).isDir())
            throw MaintenanceError(
                QStringLiteral("The archive's entry '%1' has the name of a folder of the data folder; nothing was "
                               "restored.")
                    .arg(name));
    }
}

// The unpacked database must be sound and hold the tables of our layout.
void requireRestorableDatabase(const QString& file)
{
    try {
        tk::db::SessionSettings settings;
        settings.databaseFile = file;
        settings.readOnly = true;
        tk::db::Session db(settings);
        tk::db::Query check(db);
        check.setSql(QStringLiteral("PRAGMA integrity_check"));
        QStringList findings;
        for (check.open(); !check.eof() && findings.size() < 5; check.next())
            if (const QString line = check.value(0).toString(); line != u"ok")
                findings << line;
        check.close();
        if (!findings.isEmpty())
            throw MaintenanceError(QStringLiteral("The database in the archive fails its integrity check; nothing was "
                                                  "restored.\n%1")
                                       .arg(findings.join(u'\n')));
        for (const QString& table : deliveredTables())
            if (!db.hasTable(table))
                throw MaintenanceError(QStringLiteral("The database in the archive is no Taskarion database: it has "
                                                      "no table '%1'; nothing was restored.")
                                           .arg(table));
    } catch (const tk::db::DbError& e) {
        throw MaintenanceError(
            QStringLiteral("The database in the archive cannot be read: %1; nothing was restored.").arg(e.message()));
    }
}

qint64 pragmaValue(tk::db::Session& db, const QString& pragma)
{
    tk::db::Query q(db);
    q.setSql(QStringLiteral("PRAGMA %1").arg(pragma));
    q.open();
    return q.value(0).toLongLong();
}

int pageSize(tk::db::Session& db) { return int(pragmaValue(db, QStringLiteral("page_size"))); }

// No file of a backup can be larger than the largest database the server's session may write.
qint64 largestDatabase(tk::db::Session& db) { return pageSize(db) * pragmaValue(db, QStringLiteral("max_page_count")); }

// SQLite copies into a live database (WAL) only a database of the same page size; a database of
// another one is rebuilt with the live size first, outside the time client calls are held back.
void matchPageSize(const QString& file, int livePageSize)
{
    tk::db::SessionSettings settings;
    settings.databaseFile = file;
    settings.readOnly = true;
    if (tk::db::Session look(settings); pageSize(look) == livePageSize)
        return;
    try {
        settings.readOnly = false;
        tk::db::Session db(settings);
        db.execute(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA page_size=%1; VACUUM").arg(livePageSize));
        if (pageSize(db) == livePageSize)
            return;
    } catch (const tk::db::DbError& e) {
        throw MaintenanceError(QStringLiteral("The database in the archive cannot be rebuilt for this server: %1; "
                                              "nothing was restored.")
                                   .arg(e.message()));
    }
    throw MaintenanceError(QStringLiteral("The database in the archive cannot be rebuilt for this server; nothing "
                                          "was restored."));
}

// rename() replaces the file in one step; QFile::rename refuses an existing target.
void moveInto(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw MaintenanceError(
            QStringLiteral("Cannot restore '%1': %2").arg(to, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

void Tdtm_geral::Restore_Database(const QString& file)
{
    const QString dataFolder = DataFolder();
    const QString database = QFileInfo(m_session->settings().databaseFile).fileName();

    RequireOutsideDataFolder(file, dataFolder, m_session->settings().databaseFile);
    tk::archive::ZipReader archive(file);
    archive.setEntrySizeLimit(largestDatabase(dtb_geral()));
    archive.checkEntryNames();
    const QStringList names = archive.entryNames();
    requireBackupEntries(names, database, dataFolder);

    QTemporaryDir unpacked(dataFolder + QStringLiteral("/temp/restore-XXXXXX"));
    if (!unpacked.isValid())
        throw MaintenanceError(QStringLiteral("Cannot prepare the restore: %1").arg(unpacked.errorString()));
    archive.extractAll(unpacked.path());
    requireRestorableDatabase(unpacked.filePath(database));
    matchPageSize(unpacked.filePath(database), pageSize(dtb_geral()));

    {
        const ClientCallsHeld held;
        tk::db::copyDatabaseFrom(dtb_geral(), unpacked.filePath(database));
        Upgrade_Database(dtb_geral());
        EnsureIndexes(dtb_geral());
    }
    for (const QString& name : names)
        if (name != database)
            moveInto(unpacked.filePath(name), QDir(dataFolder).filePath(name));

    m_clock.wait(2000);
}

} // namespace tk::server
