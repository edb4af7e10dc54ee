/*
 * Tests restoring a backup archive while a TCP object server serves clients. A client connected
 * before the restore sees the restored rows. Archive files replace their data-folder copies while
 * other files stay, and client calls wait behind the call gate. Two parameterised suites list
 * archives and chosen files that must be refused. Each checks the message, that the data folder,
 * its temp folder and the clock's waits are untouched, and, for files of the data folder, that
 * committed rows outlive another program opening the database.
 */
#include "lyingzip.h"
#include "maintenancefixture.h"
#include "ziptesttools.h"

#include "server/rdm/callgate.h"
#include "server/testsupport/damage.h"
#include "server/testsupport/otherprogram.h"
#include "server/testsupport/wireserver.h"

#include "platform/testsupport/waituntil.h"

#include <QFile>
#include <atomic>
#include <thread>
#include <unistd.h>

using namespace tk::server;
using namespace tk::archive::testing;
using tk::remoting::Variant;

namespace {

class Restore : public MaintenanceTest
{
protected:
    tk::remoting::ObjectServer server;

    // Every server class is registered before listening, so a connection can reach any of them;
    // connect() reads the port listenTcp chose.
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        for (const auto& c : serverClasses())
            server.registerClass(c);
        ASSERT_TRUE(server.listenTcp());
    }

    void TearDown() override
    {
        // The server stops before the module is destroyed, so no connection is still served while
        // it goes.
        server.stop();
        MaintenanceTest::TearDown();
    }

    std::unique_ptr<tk::remoting::SocketConnection> connect() { return connectOverTcp(server.tcpPort()); }

    static bool knows(tk::remoting::SocketConnection& client, const QString& computer)
    {
        // The tests ask in lower case for names stored in upper case and expect a match.
        return client.call("Computador_existe_na_lista_computadores", {Variant(computer)}).toBool();
    }
};

TEST_F(Restore, AConnectedClientWorksOnTheRestoredDataAndOtherFilesFollowTheArchive)
{
    writeFile(data.filePath("notes.txt"), "as backed up");
    addComputer("RECEPTION");
    db().execute("delete from cfgs where c_entidade='CORPORATE'"); // restored without it, the upgrades bring it back
    // This archive holds RECEPTION, notes "as backed up" and no CORPORATE row.
    const QString archive = dtm->Backup_Database();

    auto client = connect();
    addComputer("WORKSHOP");
    db().execute("delete from pcs where C_NomePc='RECEPTION'");
    writeFile(data.filePath("notes.txt"), "changed since");
    writeFile(data.filePath("extra.txt"), "not in the archive");
    // Both checks go through the already open connection, so the later ones show that the same
    // connection sees the swap.
    ASSERT_FALSE(knows(*client, "reception"));
    ASSERT_TRUE(knows(*client, "workshop"));

    dtm->Restore_Database(archive);

    EXPECT_TRUE(knows(*client, "reception")) << "the same connection sees the restored rows";
    EXPECT_FALSE(knows(*client, "workshop"));
    EXPECT_EQ(computers(), QStringList{"RECEPTION"});
    // CORPORATE back at 0 shows the start-up upgrades ran on the restored database.
    EXPECT_EQ(scalar(db(), "select c_chave from cfgs where c_entidade='CORPORATE'").toInt(), 0);
    EXPECT_EQ(readFile(data.filePath("notes.txt")), "as backed up");
    EXPECT_EQ(readFile(data.filePath("extra.txt")), "not in the archive") << "files the archive lacks stay";
    EXPECT_EQ(unixMode(data.filePath("notes.txt")), 0600);
    EXPECT_TRUE(leftInTemp().isEmpty());
    EXPECT_EQ(waits.size(), 2) << "a pause after the backup and one after the restore";
}

TEST_F(Restore, ClientCallsWaitWhileARestoreHoldsThemBack)
{
    addComputer("RECEPTION");
    // The test thread holds the gate's write side, so the caller's call must block at the gate.
    auto held = std::make_unique<ClientCallsHeld>();
    std::atomic<int> answer = -1;
    std::thread caller([&] {
        auto client = connect();
        answer = knows(*client, "reception") ? 1 : 0;
    });
    // Half a second lets the call reach the gate; an answer still at -1 means it is blocked, not
    // finished.
    QThread::msleep(500);
    EXPECT_EQ(answer, -1) << "the call waits";
    // Releasing the gate lets the waiting call through, and it then finds RECEPTION.
    held.reset();
    EXPECT_TRUE(tk::testing::waitUntil([&] { return answer != -1; }));
    caller.join();
    EXPECT_EQ(answer, 1);
}

TEST_F(Restore, ADatabaseOfAnotherPageSizeIsRestoredWhole)
{
    addComputer("RECEPTION");
    const QString archive = dtm->Backup_Database();
    QTemporaryDir work;
    // The backup is unpacked and its database rebuilt with 1024-byte pages, so the restored file
    // differs from the live one in page size.
    ASSERT_EQ(runTool("unzip", {"-q", archive, "-d", work.path()}).exitCode, 0);
    {
        tk::db::SessionSettings s;
        s.databaseFile = work.filePath("taskarion.db");
        tk::db::Session other(s);
        // Leaving WAL mode first lets VACUUM apply the new page size and keeps the database to one
        // file for the zip.
        other.execute("PRAGMA journal_mode=DELETE; PRAGMA page_size=1024; VACUUM");
        ASSERT_EQ(scalar(other, "PRAGMA page_size").toInt(), 1024);
    }
    const QString smallPages = work.filePath("small-pages.zip");
    buildZip(smallPages, {{"taskarion.db", readFile(work.filePath("taskarion.db"))}});
    addComputer("WORKSHOP");
    auto client = connect();

    dtm->Restore_Database(smallPages);

    EXPECT_EQ(computers(), QStringList{"RECEPTION"});
    EXPECT_TRUE(knows(*client, "reception"));
    // The restored database must pass SQLite's integrity check despite its other page size.
    EXPECT_EQ(scalar(db(), "PRAGMA integrity_check").toString(), "ok");
    EXPECT_TRUE(leftInTemp().isEmpty());
}

// How an archive can be unfit for a restore.
enum class Bad {
    EntryLeavingTheFolder,
    EntryWithAFolder,
    HiddenEntry,
    EntryNamedLikeTheTempFolder,
    NoDatabase,
    // Starts with a zip local file header signature but has no valid archive after it.
    CorruptZip,
    DamagedDatabase,
    ForeignDatabase,
    JournalOfALiveDatabase,
    // The entry declares 1048576 bytes but unpacks to more, as the expected message says.
    ABomb,
    // The entry declares 2^50 bytes, more than the server lets an entry unpack to.
    LargerThanAnyDatabaseOfTheServer
};

struct BadCase
{
    const char* name;
    Bad bad;
    const char* said; // a part of the refusal's message
};

// Gives gtest the case name to print instead of a byte dump.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class RefusedArchive : public Restore, public ::testing::WithParamInterface<BadCase>
{
protected:
    QTemporaryDir work;

    // A sound database of ours, as a backup holds it.
    QByteArray soundDatabase()
    {
        // A real backup, so the archive holds a database exactly as this server writes it.
        const QString archive = dtm->Backup_Database();
        // unzip -p writes the entry to standard output, which becomes the database bytes.
        return runTool("unzip", {"-p", archive, "taskarion.db"}).output;
    }

    // Writes the bytes to a file, lets change alter it in place, and returns the altered bytes.
    QByteArray databaseFile(const QByteArray& content, const std::function<void(const QString&)>& change)
    {
        const QString file = work.filePath("inside.db");
        writeFile(file, content);
        change(file);
        return readFile(file);
    }

    QString build()
    {
        const QString archive = work.filePath("chosen.zip");
        const QByteArray db = soundDatabase();
        QList<RawEntry> entries{{"taskarion.db", db}};
        // Each case starts from a sound database and adds or replaces entries. CorruptZip, ABomb
        // and LargerThanAnyDatabaseOfTheServer write the archive themselves and return, because
        // buildZip would overwrite it.
        switch (GetParam().bad) {
        case Bad::EntryLeavingTheFolder: entries << RawEntry{"../x", "x"}; break;
        case Bad::EntryWithAFolder: entries << RawEntry{"a/b", "b"}; break;
        case Bad::HiddenEntry: entries << RawEntry{".profile", "p"}; break;
        case Bad::EntryNamedLikeTheTempFolder: entries << RawEntry{"temp", "t"}; break;
        case Bad::NoDatabase: entries = {{"notes.txt", "n"}}; break;
        case Bad::CorruptZip: writeFile(archive, "PK\x03\x04 this is no zip archive at all"); return archive;
        case Bad::DamagedDatabase:
            entries = {{"taskarion.db", databaseFile(db, [](const QString& f) { damage::rows(f, "categopart"); })}};
            break;
        case Bad::ForeignDatabase:
            // From an empty file, a SQLite database holding only table t: valid SQLite, but
            // without the server's tables.
            entries = {{"taskarion.db", databaseFile({}, [](const QString& f) {
                            tk::db::SessionSettings s;
                            s.databaseFile = f;
                            s.createIfMissing = true;
                            tk::db::Session(s).execute("create table t (x); PRAGMA journal_mode=DELETE");
                        })}};
            break;
        case Bad::JournalOfALiveDatabase: entries << RawEntry{"taskarion.db-wal", "w"}; break;
        case Bad::ABomb: writeLyingZip(archive, "taskarion.db", deflatedZeros(2048), 1 << 20); return archive;
        case Bad::LargerThanAnyDatabaseOfTheServer:
            writeLyingZip(archive, "taskarion.db", deflated("x"), quint64(1) << 50);
            return archive;
        }
        buildZip(archive, entries);
        return archive;
    }

    // The data folder as far as a refused restore may not change it.
    QMap<QString, QByteArray> state()
    {
        QMap<QString, QByteArray> files = folderState(data.path());
        // The live database files change under the server's own writes, so their bytes are masked;
        // whether their data changed is judged by the rows entry.
        for (const char* live : {"taskarion.db", "taskarion.db-wal", "taskarion.db-shm"})
            files[QString::fromLatin1(live)] = "live";
        files["rows"] = computers().join(',').toUtf8();
        return files;
    }
};

TEST_P(RefusedArchive, IsRefusedWithAClearMessageBeforeAnythingChanges)
{
    addComputer("RECEPTION");
    // Inserted before build, so the archived database has a categopart row for the DamagedDatabase
    // case to damage.
    db().execute("insert into categopart (C_CodCategoPart) values (1)");
    writeFile(data.filePath("notes.txt"), "live notes");
    const QString archive = build();
    // Added after the archive was made, so finding it at the end shows the live data was kept.
    addComputer("ADDED-SINCE");
    auto client = connect();
    const auto before = state();
    // The backup inside build() already waited; clearing here leaves only waits of the restore to
    // check.
    waits.clear();

    QString message;
    try {
        dtm->Restore_Database(archive);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.contains(GetParam().said, Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(leftInTemp().isEmpty());
    // No wait means the refusal came before the pause a restore takes.
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_TRUE(knows(*client, "added-since")) << "clients go on as before";
}

INSTANTIATE_TEST_SUITE_P(
    Archives, RefusedArchive,
    ::testing::Values(BadCase{"EntryLeavingTheFolder", Bad::EntryLeavingTheFolder, "../x"},
                      BadCase{"EntryWithAFolder", Bad::EntryWithAFolder, "a/b"},
                      BadCase{"HiddenEntry", Bad::HiddenEntry, ".profile"},
                      BadCase{"EntryNamedLikeTheTempFolder", Bad::EntryNamedLikeTheTempFolder, "folder"},
                      BadCase{"NoDatabase", Bad::NoDatabase, "no Taskarion database"},
                      BadCase{"CorruptZip", Bad::CorruptZip, "chosen.zip"},
                      BadCase{"DamagedDatabase", Bad::DamagedDatabase, "integrity check"},
                      BadCase{"ForeignDatabase", Bad::ForeignDatabase, "no table"},
                      BadCase{"JournalOfALiveDatabase", Bad::JournalOfALiveDatabase, "taskarion.db-wal"},
                      BadCase{"ABomb", Bad::ABomb, "more than the 1048576 bytes it declares"},
                      BadCase{"LargerThanAnyDatabaseOfTheServer", Bad::LargerThanAnyDatabaseOfTheServer,
                              "bytes an entry may unpack to"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ways the operator may pick a file of the data folder in the restore dialog.
struct InsideCase
{
    const char* name;
    // Returns the path handed to the restore, given the data folder's absolute path and a folder
    // outside it.
    std::function<QString(const QString& dataFolder, const QString& elsewhere)> choose;
    const char* said;
};

void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }

// No object server here: only the refusal and the survival of committed rows are checked.
class ChosenFromTheDataFolder : public MaintenanceTest, public ::testing::WithParamInterface<InsideCase>
{
};

// Opening the live database outside SQLite, even only to find that it is no zip archive, drops the
// locks that tell other programs it is in use: the next one to close it deletes the server's journal.
TEST_P(ChosenFromTheDataFolder, IsRefusedBeforeItIsOpenedAndCommittedRowsSurvive)
{
    addComputer("RECEPTION");
    QTemporaryDir elsewhere;
    // An absolute data path is needed for the symbolic link case, whose target would otherwise
    // resolve against the link's own folder.
    const QString chosen = GetParam().choose(QDir(data.path()).absolutePath(), elsewhere.path());
    // An empty path means the hard link could not be made, as when the two folders are on
    // different file systems.
    ASSERT_FALSE(chosen.isEmpty());
    const auto before = folderState(data.filePath("temp"));

    QString message;
    try {
        dtm->Restore_Database(chosen);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.contains(GetParam().said)) << message.toStdString();
    EXPECT_TRUE(message.contains("nothing was restored", Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_EQ(folderState(data.filePath("temp")), before);
    EXPECT_TRUE(waits.isEmpty());

    // Given the live file, a step that adds WORKSHOP and a step that destroys the module, the
    // helper must read back both rows, so the refused restore lost nothing committed.
    EXPECT_EQ(computersStoredPastAnotherProgram(
                  data.filePath("taskarion.db"), [&] { addComputer("WORKSHOP"); }, [&] { dtm.reset(); }),
              (QStringList{"RECEPTION", "WORKSHOP"}));
}

QString hardLink(const QString& target, const QString& link)
{
    // POSIX link gives the same file a second name outside the data folder; on failure the empty
    // result stops the test.
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0 ? link : QString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChosenFromTheDataFolder,
    ::testing::Values(
        InsideCase{"TheLiveDatabase", [](const QString& d, const QString&) { return d + "/taskarion.db"; },
                   "the database this server is using"},
        InsideCase{"ItsJournal", [](const QString& d, const QString&) { return d + "/taskarion.db-wal"; },
                   "the database this server is using"},
        InsideCase{"ALinkToIt",
                   [](const QString& d, const QString& e) {
                       // A symbolic link outside the data folder, named like a backup archive.
                       QFile::link(d + "/taskarion.db", e + "/backup.zip");
                       return e + "/backup.zip";
                   },
                   "the database this server is using"},
        InsideCase{"AnotherNameOfIt",
                   [](const QString& d, const QString& e) { return hardLink(d + "/taskarion.db", e + "/backup.zip"); },
                   "the database this server is using"},
        InsideCase{"AnArchiveInTheDataFolder",
                   [](const QString& d, const QString&) {
                       buildZip(d + "/old.zip", {{"taskarion.db", "x"}});
                       return d + "/old.zip";
                   },
                   "a file of the data folder"},
        InsideCase{"AnArchiveInItsTempFolder",
                   [](const QString& d, const QString&) {
                       buildZip(d + "/temp/old.zip", {{"taskarion.db", "x"}});
                       // The "/./" segment still names a file of the temp folder, and the refusal
                       // must see through it.
                       return d + "/temp/./old.zip";
                   },
                   "a file of the data folder"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
