#include "server/database/databasefile.h"
#include "server/database/indexes.h"

#include "platform/db/query.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk::server;

namespace {

QStringList indexNames(tk::db::Session& s)
{
    tk::db::Query q(s);
    q.setSql("select name from sqlite_schema where type='index' and sql is not null order by name");
    QStringList names;
    for (q.open(); !q.eof(); q.next())
        names << q.value(0).toString();
    return names;
}

class EnsureIndexesTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<tk::db::Session> session;

    void SetUp() override
    {
        const QString file = databaseFileName(dir.path());
        CreateDeliveredDatabase(file);
        tk::db::SessionSettings settings;
        settings.databaseFile = file;
        session = std::make_unique<tk::db::Session>(settings);
    }
};

TEST_F(EnsureIndexesTest, TheDeliveredDatabaseHasTheFilterIndexes)
{
    const QStringList names = indexNames(*session);
    for (const char* name : {"taskarions_datareg", "taskarions_codcli", "taskarions_status", "histpart_data"})
        EXPECT_TRUE(names.contains(name)) << name;
}

TEST_F(EnsureIndexesTest, AnOlderDatabaseGetsTheIndexesItLacksAndKeepsItsRows)
{
    const QStringList delivered = indexNames(*session);
    session->execute("drop index taskarions_datareg; drop index taskarions_status; drop index histpart_data; "
                     "drop index items_key");
    session->execute("insert into taskarions (c_codwork, c_datareg) values (1, '2026-03-01 10:00:00.000')");
    EnsureIndexes(*session);
    EXPECT_EQ(indexNames(*session), delivered);
    EnsureIndexes(*session);
    EXPECT_EQ(indexNames(*session), delivered) << "a second start changes nothing";
    tk::db::Query q(*session);
    q.setSql("select c_codwork from taskarions where c_datareg between :a and :b");
    q.setParam("a", "2026-03-01 00:00:00.000");
    q.setParam("b", "2026-03-01 23:59:59.999");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(EnsureIndexesTest, AnExistingIndexOfThatNameInAnyCaseIsKept)
{
    session->execute("drop index taskarions_codcli; create index TASKARIONS_CODCLI on taskarions (c_codcli, c_status)");
    EnsureIndexes(*session);
    tk::db::Query q(*session);
    q.setSql("select count(*) from pragma_index_info('taskarions_codcli')");
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 2);
}

} // namespace
