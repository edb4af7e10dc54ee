/*
 * Tests zipFolder by checking its archives with the unzip tool. The checks cover which files go
 * in, their compression, the comment, the permission bits, and that nothing else appears in the
 * backup folder. Substitutes and skipped names are checked through the archive's content and, with
 * inotify, through which live files get opened. Each failure case expects an ArchiveError naming
 * the failing path, no archive at the target, and an unchanged temporary folder.
 */
#include "platform/archive/archiveerror.h"
#include "platform/archive/zipwriter.h"
#include "ziptesttools.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

using namespace tk::archive;
using namespace tk::archive::testing;

namespace {

// Shared comment whose two parts are separated by a carriage return.
const QByteArray kComment = "Taskarion Backup File\rDate and Time:05/03/2007 09:04:07";

class ZipWriterTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    QString data = temp.filePath("data");
    QString backups = temp.filePath("backups");
    QString archive = temp.filePath("backups/TKBackup_20070305_090407.zip");

    void SetUp() override
    {
        // data/temp is a folder and .hidden a hidden file, both of which must stay out; the
        // database, its two journals and the 100000-byte file are the four entries expected.
        ASSERT_TRUE(QDir().mkpath(data + "/temp"));
        ASSERT_TRUE(QDir().mkpath(backups));
        writeFile(data + "/Taskarion.db", "live database");
        writeFile(data + "/Taskarion.db-wal", "journal");
        writeFile(data + "/Taskarion.db-shm", "shared memory");
        writeFile(data + "/country", QByteArray(100000, 'c'));
        writeFile(data + "/.hidden", "not for the archive");
        writeFile(data + "/temp/session.tmp", "private folder");
    }

    QStringList unzipNames() const
    {
        // -Z1 lists one bare entry name per line.
        const ToolRun run = runTool("unzip", {"-Z1", archive});
        EXPECT_EQ(run.exitCode, 0);
        return QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(ZipWriterTest, ArchiveHoldsOnlyTopLevelVisibleFilesDeflatedWithCommentForUnzip)
{
    const QStringList stored = zipFolder(data, archive, {QString::fromUtf8(kComment), {}, {}, 5});

    const QStringList expected{"Taskarion.db", "Taskarion.db-shm", "Taskarion.db-wal", "country"};
    // The names zipFolder returns are compared in the order shown.
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(unzipNames(), expected);

    const ToolRun listing = runTool("unzip", {"-l", archive});
    EXPECT_FALSE(listing.output.contains("temp")) << listing.output.toStdString();
    EXPECT_FALSE(listing.output.contains("hidden")) << listing.output.toStdString();

    // The verbose listing names the method of every entry; all of them are deflated.
    const ToolRun verbose = runTool("unzip", {"-v", archive});
    // One "Defl:" per entry, four in all.
    EXPECT_EQ(verbose.output.count("Defl:"), expected.size()) << verbose.output.toStdString();

    // unzip prints the comment without its carriage return.
    const QByteArray comment = runTool("unzip", {"-z", archive}).output;
    EXPECT_TRUE(comment.contains("Taskarion Backup File")) << comment.toStdString();
    EXPECT_TRUE(comment.contains("Date and Time:05/03/2007 09:04:07")) << comment.toStdString();
    // -tq tests every entry's checksum and exits with 0 when all pass.
    EXPECT_EQ(runTool("unzip", {"-tq", archive}).exitCode, 0);
    // -p writes the entry to standard output, so all 100000 bytes are compared.
    EXPECT_EQ(runTool("unzip", {"-p", archive, "country"}).output, QByteArray(100000, 'c'));
    EXPECT_EQ(unixMode(archive), 0600);
    // Only the archive is in the backup folder, so no temporary file was left behind.
    EXPECT_EQ(QDir(backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(archive).fileName()});
}

TEST_F(ZipWriterTest, SnapshotIsStoredUnderTheLiveNameAndJournalsAreLeftOut)
{
    const QString snapshot = temp.filePath("snapshot.db");
    writeFile(snapshot, "consistent snapshot");

    ZipFolderOptions options;
    // Maps an entry name to the file stored under that name.
    options.substitutes.insert("Taskarion.db", snapshot);
    options.skipNames = QStringList{"Taskarion.db-wal", "Taskarion.db-shm"};
    zipFolder(data, archive, options);

    EXPECT_EQ(unzipNames(), (QStringList{"Taskarion.db", "country"}));
    EXPECT_EQ(runTool("unzip", {"-p", archive, "Taskarion.db"}).output, "consistent snapshot");
    // The live database keeps its content.
    EXPECT_EQ(readFile(data + "/Taskarion.db"), "live database");
}

// Closing any handle on a live database drops the locks its program holds: the live file, and the
// journals left out, are never opened.
TEST_F(ZipWriterTest, TheLiveFileASnapshotStandsInForIsNeverOpened)
{
    const QString snapshot = temp.filePath("snapshot.db");
    writeFile(snapshot, "consistent snapshot");
    // IN_NONBLOCK makes the read below return -1 at once when no event is queued, instead of
    // waiting.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // IN_OPEN reports any open of these three files, for reading or writing.
    for (const char* name : {"/Taskarion.db", "/Taskarion.db-wal", "/Taskarion.db-shm"})
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(data + name).constData(), IN_OPEN), 0);

    ZipFolderOptions options;
    options.substitutes.insert("Taskarion.db", snapshot);
    options.skipNames = QStringList{"Taskarion.db-wal", "Taskarion.db-shm"};
    zipFolder(data, archive, options);

    char events[4096];
    // Any queued event means a watched file was opened during zipFolder.
    EXPECT_EQ(::read(watch, events, sizeof events), -1) << "a live file was opened";
    ::close(watch);
    EXPECT_EQ(runTool("unzip", {"-p", archive, "Taskarion.db"}).output, "consistent snapshot");
}

TEST_F(ZipWriterTest, NewArchiveReplacesAnOlderOneOfTheSameNameWhole)
{
    // Not a zip at all; the new archive must replace it, not be added to it.
    writeFile(archive, "an older, unrelated file");
    zipFolder(data, archive);
    EXPECT_EQ(runTool("unzip", {"-tq", archive}).exitCode, 0);
    // Four entries, as in a fresh archive.
    EXPECT_EQ(unzipNames().size(), 4);
}

struct FailureCase
{
    const char* label;
    // Changes the default source, target or options to set up the failure.
    std::function<void(const QTemporaryDir&, QString& source, QString& target, ZipFolderOptions&)> arrange;
    const char* named; // part of the path the message must name
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class ZipWriterFailure : public ZipWriterTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ZipWriterFailure, FailureNamesWhatFailedAndLeavesNoArchive)
{
    QString source = data;
    QString target = archive;
    ZipFolderOptions options;
    GetParam().arrange(temp, source, target, options);
    // Taken after arrange, so only zipFolder's effects are compared.
    const auto before = folderState(temp.path());

    try {
        zipFolder(source, target, options);
        FAIL() << "no error";
    } catch (const ArchiveError& e) {
        EXPECT_TRUE(e.message().contains(GetParam().named)) << e.what();
    }
    // Not even a partial archive may remain at the target.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(folderState(temp.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipWriterFailure,
    ::testing::Values(FailureCase{"MissingDataFolder",
                                  [](const QTemporaryDir& t, QString& source, QString&, ZipFolderOptions&) {
                                      source = t.filePath("gone");
                                  },
                                  "gone"},
                      FailureCase{"MissingBackupFolder",
                                  [](const QTemporaryDir& t, QString&, QString& target, ZipFolderOptions&) {
                                      target = t.filePath("nowhere/a.zip");
                                  },
                                  "nowhere"},
                      FailureCase{"BackupFolderNotWritable",
                                  [](const QTemporaryDir&, QString&, QString& target, ZipFolderOptions&) {
                                      // /proc takes no new regular files, so creating the archive
                                      // there fails.
                                      target = "/proc/tk-test.zip";
                                  },
                                  "/proc/tk-test.zip"},
                      FailureCase{"SnapshotMissing",
                                  [](const QTemporaryDir& t, QString&, QString&, ZipFolderOptions& o) {
                                      o.substitutes.insert("Taskarion.db", t.filePath("no-snapshot.db"));
                                  },
                                  "no-snapshot.db"},
                      FailureCase{"SnapshotNameWithFolderPart",
                                  [](const QTemporaryDir& t, QString&, QString&, ZipFolderOptions& o) {
                                      writeFile(t.filePath("s.db"), "x");
                                      // The substitute's name has a parent segment and is expected
                                      // to be refused.
                                      o.substitutes.insert("../Taskarion.db", t.filePath("s.db"));
                                  },
                                  "../Taskarion.db"},
                      FailureCase{"NothingToArchive",
                                  [](const QTemporaryDir& t, QString& source, QString&, ZipFolderOptions&) {
                                      source = t.filePath("data/temp");
                                      // Removing the only file leaves data/temp with nothing to
                                      // archive; this happens before the state is recorded.
                                      QFile::remove(source + "/session.tmp");
                                  },
                                  "data/temp"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
