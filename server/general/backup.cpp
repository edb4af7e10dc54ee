// Backup of the data folder into a time-stamped zip archive in the backup folder. The database goes
// in as a consistent snapshot taken through SQLite, never as the live file and its journals.
#include "server/general/dtm_geral.h"

#include "server/general/maintenanceerror.h"
#include "server/settings/unt_lib.h"

#include "platform/archive/zipwriter.h"
#include "platform/db/maintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tk::server {

namespace {

QString padded(int width, int value) { return Pad_Zeros(QString::number(width), QString::number(value)); }

void requireWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        throw MaintenanceError(QStringLiteral("The backup folder '%1' does not exist. Choose another one in "
                                              "Backup Settings.")
                                   .arg(QDir::toNativeSeparators(folder)));
    if (!info.isWritable())
        throw MaintenanceError(QStringLiteral("The backup folder '%1' cannot be written. Choose another one in "
                                              "Backup Settings.")
                                   .arg(QDir::toNativeSeparators(folder)));
}

} // namespace

QString BackupArchiveName(const QString& backupFolder, const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return backupFolder + QStringLiteral("TKBackup_") + padded(4, d.year()) + padded(2, d.month()) + padded(2, d.day())
        + u'_' + padded(2, t.hour()) + padded(2, t.minute()) + padded(2, t.second()) + QStringLiteral(".zip");
}

QString BackupComment(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    // The system's long time format, without the time zone Qt adds to it.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    const QString timeFormat = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    return QStringLiteral("Taskarion Backup File\rDate and Time:") + locale.toString(when.date(), QLocale::ShortFormat)
        + u' ' + locale.toString(when.time(), timeFormat);
}

QString Tdtm_geral::Backup_Database()
{
    const QDateTime now = m_clock.now();
    // Without a backup folder the name has no folder part: the archive goes to the current folder.
    const QString archive = BackupArchiveName(Read_Backup_Path(), now);
    requireWritableFolder(QFileInfo(archive).absolutePath());

    const QString database = QFileInfo(m_session->settings().databaseFile).fileName();
    QTemporaryDir work(DataFolder() + QStringLiteral("/temp/backup-XXXXXX"));
    if (!work.isValid())
        throw MaintenanceError(QStringLiteral("Cannot prepare the backup: %1").arg(work.errorString()));
    const QString snapshot = work.filePath(database);
    tk::db::copyDatabaseTo(dtb_geral(), snapshot);

    tk::archive::ZipFolderOptions options;
    options.comment = BackupComment(now);
    options.substitutes.insert(database, snapshot);
    for (const char* journal : {"-wal", "-shm", "-journal"})
        options.skipNames << database + QLatin1String(journal);
    options.skipNames << database + QStringLiteral(".new"); // a database being created
    options.compressionLevel = 5;
    tk::archive::zipFolder(DataFolder(), archive, options);

    m_clock.wait(2000);
    return archive;
}

} // namespace tk::server
