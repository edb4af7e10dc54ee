/*
 * Runs the session layer against real database files opened through DbFixture. It checks that
 * transactions and savepoints roll back on failure, and that a read-only transaction refuses every
 * kind of write. It also covers two sessions incrementing one counter from two threads, how
 * opening treats a bad or a missing file, and how columns are listed. Results are read back with
 * the fixture's scalar() on the same session or on a fresh one.
 */
#include "dbfixture.h"

#include "platform/db/transaction.h"

#include <QFile>
#include <functional>
#include <sqlite3.h>
#include <thread>

using namespace tk::db;

namespace {

using SessionTest = DbFixture;

TEST_F(SessionTest, AFailedTransactionLeavesNothing)
{
    auto db = open();
    db->execute("create table t (x integer)");
    try {
        Transaction tx(*db);
        db->execute("insert into t values (1)");
        // This table does not exist, so execute throws DbError before commit() is reached.
        db->execute("insert into nowhere values (2)");
        tx.commit();
    } catch (const DbError&) {
    }
    // The Transaction destructor rolled back the insert of 1, so the count is 0.
    EXPECT_EQ(scalar(*db, "select count(*) from t").toInt(), 0);
    // Depth 0 shows the failed outermost level gave its place back, so the next Transaction on
    // this session starts with BEGIN again, not a savepoint.
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_F(SessionTest, ANestedFailureRollsBackOnlyItsOwnPart)
{
    auto db = open();
    db->execute("create table t (x integer)");
    {
        Transaction outer(*db);
        db->execute("insert into t values (1)");
        {
            // This is level 2 and so a savepoint; leaving the block without commit undoes only the
            // insert of 2.
            Transaction inner(*db);
            db->execute("insert into t values (2)");
        } // no commit: rolled back to its savepoint
        db->execute("insert into t values (3)");
        outer.commit();
    }
    // Rows 1 and 3 survive the outer commit, so group_concat gives "1,3".
    EXPECT_EQ(scalar(*db, "select group_concat(x) from t").toString(), "1,3");
}

// Every way a statement reaches the engine while a read-only transaction is open.
struct ReadOnlyWrite
{
    const char* name;
    std::function<void(Session&)> run;
};

class ReadOnlyTransactionTest : public DbFixture, public testing::WithParamInterface<ReadOnlyWrite>
{
};

TEST_P(ReadOnlyTransactionTest, RefusesTheWriteAndKeepsTheSessionsStatementsCompiled)
{
    auto db = open();
    db->execute("create table t (x integer); insert into t values (1)");
    sqlite3_stmt* held = nullptr;
    // Prepared before the transaction switches query-only on, so the checks below show whether
    // that switch forced this statement to be recompiled.
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "select x from t", -1, &held, nullptr), SQLITE_OK);
    {
        Transaction tx(*db, Transaction::Mode::ReadOnly);
        try {
            // Each parameter issues one kind of write; reaching the next line means the write went
            // through.
            GetParam().run(*db);
            ADD_FAILURE() << "the write ran";
        } catch (const DbError& e) {
            // Checking for "readonly" shows the refusal came from the read-only state and not from
            // some other error in the statement.
            EXPECT_TRUE(e.message().contains("readonly")) << e.message().toStdString();
        }
        // Committing after the refused write still succeeds, and ending this outermost read-only
        // transaction lifts query-only again.
        tx.commit();
    }
    // Only the original row remains: none of the writes changed the table.
    EXPECT_EQ(scalar(*db, "select group_concat(x) from t").toString(), "1");
    // Statements prepared before stay compiled across reading calls: recompiling every statement of a
    // session after each would cost a busy server more than the reads themselves.
    EXPECT_EQ(sqlite3_step(held), SQLITE_ROW);
    // A reprepare count of 0 means the step above needed no recompilation.
    EXPECT_EQ(sqlite3_stmt_status(held, SQLITE_STMTSTATUS_REPREPARE, 0), 0);
    sqlite3_finalize(held);
    db->execute("insert into t values (2)");
    EXPECT_EQ(scalar(*db, "select count(*) from t").toInt(), 2) << "writes go again once the transaction ends";
}

// The four cases cover a write through Query::execute, a write with RETURNING through Query::open,
// a delete after a select in one script, and a schema change; each test is named by its name
// field.
INSTANTIATE_TEST_SUITE_P(
    Writes, ReadOnlyTransactionTest,
    testing::Values(ReadOnlyWrite{"QueryExecute",
                                  [](Session& db) {
                                      Query q(db);
                                      q.setSql("update t set x = 5");
                                      q.execute();
                                  }},
                    ReadOnlyWrite{"QueryOpen",
                                  [](Session& db) {
                                      Query q(db);
                                      // open() is the path for statements that return rows, so
                                      // this checks that a write with RETURNING is refused there
                                      // too.
                                      q.setSql("insert into t values (3) returning x");
                                      q.open();
                                  }},
                    ReadOnlyWrite{"WriteAfterAReadInOneScript",
                                  [](Session& db) { db.execute("select 1; delete from t; select 2"); }},
                    ReadOnlyWrite{"SchemaChange", [](Session& db) { db.execute("create table u (y integer)"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, TwoSessionsOnTwoThreadsWritingAtOnceLoseNothing)
{
    {
        auto db = open();
        // This setup session is released at the end of the block, before the threads start.
        db->execute("create table counter (n integer); insert into counter values (0)");
    }
    constexpr int perThread = 200;
    // Each thread opens its own session and prepares its two queries once, then reuses them on
    // every iteration.
    auto worker = [this] {
        auto db = open();
        Query read(*db), write(*db);
        read.setSql("select n from counter");
        write.setSql("update counter set n=:n");
        for (int i = 0; i < perThread; ++i) {
            // read, then write: the pattern that fails with a deferred BEGIN
            Transaction tx(*db);
            read.open();
            const int n = read.value(0).toInt();
            read.close();
            // The new value is derived from the read in the same transaction; if another thread's
            // update landed between the read and this write, one increment would be lost.
            write.setParam("n", n + 1);
            write.execute();
            tx.commit();
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    auto db = open();
    // 2 × 200 = 400 only if each of the 400 read-then-write transactions committed its increment.
    EXPECT_EQ(scalar(*db, "select n from counter").toInt(), 2 * perThread);
}

TEST_F(SessionTest, AFileThatIsNoDatabaseIsRefusedByNameAndLeftAlone)
{
    const QByteArray content = "this is not a database, just some text that is long enough........";
    {
        QFile f(file("bad.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Opening this file must fail.
    const std::string error = errorOf([&] { open("bad.db"); });
    EXPECT_NE(error.find("bad.db"), std::string::npos) << error;
    // The message must carry both the file's name and the reason.
    EXPECT_NE(error.find("file is not a database"), std::string::npos) << error;
    QFile f(file("bad.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are unchanged: the failed open neither overwrote nor emptied the file.
    EXPECT_EQ(f.readAll(), content);
}

TEST_F(SessionTest, AMissingDatabaseIsNotCreatedUnlessAsked)
{
    SessionSettings s;
    s.databaseFile = file("missing.db");
    // Only databaseFile is set here; construction throws with "does not exist".
    EXPECT_NE(errorOf([&] { Session x(s); }).find("does not exist"), std::string::npos);
    // The failed open leaves no file behind.
    EXPECT_FALSE(QFile::exists(file("missing.db")));
}

TEST_F(SessionTest, ColumnsAreListedAsDeclared)
{
    auto db = open();
    db->execute("create table Items (C_CodOrder integer primary key, c_Dataexcluido timestamp)");
    // The table was declared as Items and is asked for as items.
    const auto cols = db->columns("items");
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[0].name, "C_CodOrder");
    EXPECT_TRUE(cols[0].primaryKey);
    // The declared type comes back as written.
    EXPECT_EQ(cols[1].declared, "timestamp");
    // Table and column lookups ignore case.
    EXPECT_TRUE(db->hasColumn("ITEMS", "C_DATAEXCLUIDO"));
    EXPECT_TRUE(db->hasTable("items"));
    EXPECT_FALSE(db->hasTable("nothing"));
}

} // namespace
