/*
 * Tests Backup_Database and the helpers that name an archive, through the MaintenanceTest fixture,
 * whose clock and recorded waits make names and pauses predictable. They check an archive's
 * entries, comment, file mode and leftover temporary files. They also check that a missing backup
 * folder is refused before anything is written, and that a backup taken while another connection
 * commits restores whole transactions only. The last test checks that the server still leaves the
 * live database usable by another program after a backup.
 */
#include "maintenancefixture.h"
#include "ziptesttools.h"

#include "server/database/databasefile.h"
#include "server/general/maintenanceerror.h"
#include "server/testsupport/otherprogram.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QFileInfo>
#include <atomic>
#include <thread>

using namespace tk::server;
using namespace tk::archive::testing;

namespace {

using Backup = MaintenanceTest;

TEST_F(Backup, ArchiveHoldsTheTopLevelFilesWithASnapshotInPlaceOfTheLiveDatabase)
{
    // Three candidates: a plain top-level file, a hidden one and a file in a subfolder. Only the
    // first may reach the archive.
    writeFile(data.filePath("notes.txt"), "kept with the data");
    writeFile(data.filePath(".hidden"), "not for the archive");
    writeFile(data.filePath("temp/session.tmp"), "private folder");
    addComputer("RECEPTION");
    // The journal must exist so that the test shows the snapshot does not depend on it.
    ASSERT_TRUE(QFile::exists(data.filePath("taskarion.db-wal"))) << "the database is live, with its journal";

    const QString archive = dtm->Backup_Database();
    EXPECT_EQ(archive, backups.path() + "/TKBackup_20070305_090407.zip");
    EXPECT_EQ(waits, QList<int>{2000});

    // "unzip -Z1" prints only the entry names, one per line. The hidden file and temp/session.tmp
    // must be absent.
    const ToolRun listing = runTool("unzip", {"-Z1", archive});
    EXPECT_EQ(listing.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(listing.output).split('\n', Qt::SkipEmptyParts),
              (QStringList{"notes.txt", "taskarion.db"}));
    const QByteArray comment = runTool("unzip", {"-z", archive}).output;
    EXPECT_TRUE(comment.contains("Taskarion Backup File")) << comment.toStdString();
    // The comment's text after its first carriage return is the date line. For 09:04:07 it must
    // hold "09" and "04:07".
    const QString when = BackupComment(QDateTime(QDate(2007, 3, 5), QTime(9, 4, 7))).section('\r', 1);
    EXPECT_TRUE(when.startsWith("Date and Time:") && when.contains("09") && when.contains("04:07"));
    EXPECT_TRUE(comment.contains(when.toUtf8())) << comment.toStdString();
    EXPECT_EQ(runTool("unzip", {"-tq", archive}).exitCode, 0);
    // The archive is readable and writable by its owner only.
    EXPECT_EQ(unixMode(archive), 0600);
    // Only the file written by the test stays in temp; the snapshot taken there during the backup
    // has been removed.
    EXPECT_EQ(leftInTemp(), QStringList{"session.tmp"}) << "the snapshot is removed";

    // The stored database is whole on its own, without the live journal beside it.
    QTemporaryDir out;
    ASSERT_EQ(runTool("unzip", {"-q", archive, "taskarion.db", "-d", out.path()}).exitCode, 0);
    tk::db::SessionSettings s;
    s.databaseFile = out.filePath("taskarion.db");
    s.readOnly = true;
    tk::db::Session snapshot(s);
    EXPECT_EQ(scalar(snapshot, "PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(rows(snapshot, "select C_NomePc from pcs"), QStringList{"RECEPTION"});

    // A second backup right after the first gets a name two seconds later, and the first archive
    // is kept.
    const QString second = dtm->Backup_Database();
    EXPECT_EQ(second, backups.path() + "/TKBackup_20070305_090409.zip") << "two backups in a row never share a name";
    EXPECT_TRUE(QFile::exists(archive));
}

// One naming case: the folder text as stored, the time and the expected full name.
struct NameCase
{
    const char* folder;
    QDateTime when;
    const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.folder << " at " << c.when.toString(Qt::ISODateWithMs).toStdString();
}

class ArchiveName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(ArchiveName, FollowsTheStoredFolderTextAndPadsEveryNumber)
{
    // The name is the folder text with the archive name appended to it as is, with every date and
    // time field padded to two digits (four for the year).
    EXPECT_EQ(BackupArchiveName(GetParam().folder, GetParam().when), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveName,
    ::testing::Values(
        NameCase{"/srv/backup/", {QDate(2007, 3, 5), QTime(9, 4, 7)}, "/srv/backup/TKBackup_20070305_090407.zip"},
        // Typed by hand without the separator: beside the folder, prefixed by its name.
        NameCase{"/srv/backup", {QDate(2009, 12, 31), QTime(23, 59, 58)}, "/srv/backupTKBackup_20091231_235958.zip"},
        NameCase{"", {QDate(2010, 1, 2), QTime(0, 0, 0)}, "TKBackup_20100102_000000.zip"}));

TEST_F(Backup, AMissingBackupFolderIsRefusedBeforeAnyWork)
{
    // A path that does not exist and a regular file followed by a slash are both refused with
    // "does not exist". The file is rewritten on each pass so that it is there for the second
    // path.
    for (const QString& folder : {backups.filePath("missing") + '/', backups.filePath("a-file") + '/'}) {
        writeFile(backups.filePath("a-file"), "not a folder");
        Write_Backup_Path(folder);
        try {
            dtm->Backup_Database();
            ADD_FAILURE() << "a backup into " << folder.toStdString() << " was taken";
        } catch (const MaintenanceError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("does not exist")) << e.what();
        }
    }
    // A refused backup leaves behind no archive, no temporary file and no pause.
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"a-file"});
    EXPECT_TRUE(leftInTemp().isEmpty());
    EXPECT_TRUE(waits.isEmpty());
}

TEST_F(Backup, TakenWhileAnotherConnectionWritesItRestoresEveryRowCommittedBefore)
{
    std::atomic<bool> stop = false;
    std::atomic<int> committed = 0;
    // The writer commits batches of 10 rows in one transaction each and counts every row once its
    // transaction has committed.
    std::thread writer([&] {
        auto session = ConnectDatabase();
        tk::db::Query ins(*session);
        ins.setSql("insert into histpart (c_codpart, c_quantidade) values (:batch, :n)");
        for (int batch = 0; !stop; ++batch) {
            tk::db::Transaction tx(*session);
            for (int n = 0; n < 10; ++n) {
                ins.setParam("batch", batch);
                ins.setParam("n", n);
                ins.execute();
            }
            tx.commit();
            committed += 10;
        }
    });
    // Waits for at least 200 committed rows, so the backup overlaps ongoing writes.
    while (committed < 200)
        std::this_thread::yield();
    // Every row counted here was committed before the backup began, so the restore must bring back
    // at least this many.
    const int before = committed;
    const QString archive = dtm->Backup_Database();
    stop = true;
    writer.join();
    // A row written after the backup, with code -1, which the restore must remove.
    db().execute("insert into histpart (c_codpart) values (-1)");

    dtm->Restore_Database(archive);
    EXPECT_EQ(scalar(db(), "PRAGMA integrity_check").toString(), "ok");
    const int restored = scalar(db(), "select count(*) from histpart").toInt();
    EXPECT_GE(restored, before) << "every row committed before the backup began";
    // A count that is a multiple of 10 shows that no transaction was cut in half.
    EXPECT_EQ(restored % 10, 0) << "never half a transaction";
    EXPECT_EQ(scalar(db(), "select count(*) from histpart where c_codpart=-1").toInt(), 0)
        << "a row written after the backup is gone again";
}

TEST_F(Backup, LeavesTheServersHoldOnTheLiveDatabaseToAnotherProgram)
{
    addComputer("RECEPTION");
    dtm->Backup_Database();
    // The helper is given the live database file, a step that adds a computer, and a step that
    // destroys the module. The stored computers it returns must include both the one added before
    // the backup and the one added afterwards.
    EXPECT_EQ(computersStoredPastAnotherProgram(
                  data.filePath("taskarion.db"), [&] { addComputer("WORKSHOP"); }, [&] { dtm.reset(); }),
              (QStringList{"RECEPTION", "WORKSHOP"}));
}

} // namespace
