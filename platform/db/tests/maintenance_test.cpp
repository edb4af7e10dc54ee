/*
 * Tests the maintenance functions on real files. An index made to disagree with its schema entry
 * is found and repaired. A snapshot taken while another thread commits holds only whole commits.
 * Copying a file in replaces what every open session sees.
 */
#include "dbfixture.h"

#include "platform/db/maintenance.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <atomic>
#include <thread>

using namespace tk::db;

namespace {

using MaintenanceTest = DbFixture;

TEST_F(MaintenanceTest, ADamagedIndexIsReportedAndRepairedWithProgress)
{
    {
        auto db = open();
        db->execute("create table t (x integer, y integer); create index t_i on t(x)");
        Transaction tx(*db);
        Query ins(*db);
        ins.setSql("insert into t values (:x, :y)");
        for (int i = 0; i < 500; ++i) {
            ins.setParam("x", i);
            ins.setParam("y", 1000 - i);
            ins.execute();
        }
        tx.commit();
        // The index's rows no longer match the definition the schema gives for it.
        db->execute("PRAGMA writable_schema=ON; update sqlite_schema set sql='CREATE INDEX t_i ON t(y)' "
                    "where name='t_i'; PRAGMA writable_schema=OFF");
    }
    // A new session reads the edited schema, so the index claims to be on y while its rows still
    // hold x.
    auto db = open();
    QList<int> steps;
    // The table is named in another case than it was created with, and progress values must arrive
    // in order from 0 to 100.
    const QStringList findings = verifyTable(*db, "T", [&](int p) { steps << p; });
    EXPECT_FALSE(findings.isEmpty());
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 100);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));

    repairTable(*db, "t");
    EXPECT_TRUE(verifyTable(*db, "t").isEmpty());
    // An unknown table is an error, not an empty list of findings.
    EXPECT_NE(errorOf([&] { verifyTable(*db, "nothing"); }).find("does not exist"), std::string::npos);
}

TEST_F(MaintenanceTest, ASnapshotTakenWhileAnotherSessionWritesHoldsWholeCommits)
{
    {
        auto db = open();
        db->execute("create table t (batch integer, n integer)");
    }
    std::atomic<bool> stop = false;
    std::atomic<int> batches = 0;
    // Each batch writes ten rows in one transaction, so a snapshot of whole commits holds a
    // multiple of ten rows.
    std::thread writer([&] {
        auto db = open();
        Query ins(*db);
        ins.setSql("insert into t values (:b, :n)");
        while (!stop) {
            Transaction tx(*db);
            for (int n = 0; n < 10; ++n) {
                ins.setParam("b", batches.load());
                ins.setParam("n", n);
                ins.execute();
            }
            tx.commit();
            ++batches;
        }
    });
    // Waiting for twenty batches means the snapshot must show at least 200 rows.
    while (batches < 20)
        std::this_thread::yield();
    auto db = open();
    // Taken while the writer is still committing.
    copyDatabaseTo(*db, file("snapshot.db"));
    stop = true;
    writer.join();

    const auto perms = QFile::permissions(file("snapshot.db"));
    EXPECT_TRUE(perms.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    // The snapshot may be read and written by its owner only.
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // The snapshot stands alone, with no write-ahead log file beside it.
    EXPECT_FALSE(QFile::exists(file("snapshot.db-wal")));
    SessionSettings s;
    s.databaseFile = file("snapshot.db");
    s.readOnly = true;
    Session snap(s);
    EXPECT_EQ(scalar(snap, "PRAGMA integrity_check").toString(), "ok");
    const int rows = scalar(snap, "select count(*) from t").toInt();
    EXPECT_GE(rows, 200);
    EXPECT_EQ(rows % 10, 0) << "never half a commit";
    // Copying onto a file that already exists is refused.
    EXPECT_NE(errorOf([&] { copyDatabaseTo(*db, file("snapshot.db")); }).find("exists already"), std::string::npos);
}

TEST_F(MaintenanceTest, CopyingFromAnotherFileReplacesTheContentForEverySession)
{
    {
        auto other = open("other.db");
        other->execute("create table t (x integer); insert into t values (42)");
        other->execute("PRAGMA journal_mode=DELETE"); // as a snapshot is
    }
    const auto sourceBytes = [&] {
        QFile f(file("other.db"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = sourceBytes();
    auto live = open();
    live->execute("create table t (x integer); insert into t values (1); insert into t values (2)");
    // This second session stays open across the copy, to show it sees the new content without
    // reopening.
    auto reader = open();
    EXPECT_EQ(scalar(*reader, "select count(*) from t").toInt(), 2);

    copyDatabaseFrom(*live, file("other.db"));
    EXPECT_EQ(scalar(*reader, "select group_concat(x) from t").toString(), "42");
    EXPECT_EQ(sourceBytes(), before) << "the source is only read";
}

} // namespace
