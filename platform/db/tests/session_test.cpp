#include "dbfixture.h"

#include "platform/db/transaction.h"

#include <QFile>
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
        db->execute("insert into nowhere values (2)");
        tx.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(scalar(*db, "select count(*) from t").toInt(), 0);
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
            Transaction inner(*db);
            db->execute("insert into t values (2)");
        } // no commit: rolled back to its savepoint
        db->execute("insert into t values (3)");
        outer.commit();
    }
    EXPECT_EQ(scalar(*db, "select group_concat(x) from t").toString(), "1,3");
}

TEST_F(SessionTest, TwoSessionsOnTwoThreadsWritingAtOnceLoseNothing)
{
    {
        auto db = open();
        db->execute("create table counter (n integer); insert into counter values (0)");
    }
    constexpr int perThread = 200;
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
            write.setParam("n", n + 1);
            write.execute();
            tx.commit();
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    auto db = open();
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
    const std::string error = errorOf([&] { open("bad.db"); });
    EXPECT_NE(error.find("bad.db"), std::string::npos) << error;
    EXPECT_NE(error.find("file is not a database"), std::string::npos) << error;
    QFile f(file("bad.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
}

TEST_F(SessionTest, AMissingDatabaseIsNotCreatedUnlessAsked)
{
    SessionSettings s;
    s.databaseFile = file("missing.db");
    EXPECT_NE(errorOf([&] { Session x(s); }).find("does not exist"), std::string::npos);
    EXPECT_FALSE(QFile::exists(file("missing.db")));
}

TEST_F(SessionTest, ColumnsAreListedAsDeclared)
{
    auto db = open();
    db->execute("create table Items (C_CodOrder integer primary key, c_Dataexcluido timestamp)");
    const auto cols = db->columns("items");
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[0].name, "C_CodOrder");
    EXPECT_TRUE(cols[0].primaryKey);
    EXPECT_EQ(cols[1].declared, "timestamp");
    EXPECT_TRUE(db->hasColumn("ITEMS", "C_DATAEXCLUIDO"));
    EXPECT_TRUE(db->hasTable("items"));
    EXPECT_FALSE(db->hasTable("nothing"));
}

} // namespace
