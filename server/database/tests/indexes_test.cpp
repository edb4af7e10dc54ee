/*
 * Tests EnsureIndexes on a delivered database created afresh in a temporary folder for each test.
 * The first suite checks that the filter indexes exist and that dropped indexes come back on an
 * older database without losing rows. It also checks that a second run changes nothing and that an
 * index already there under an upper-case name is kept as it is. The parameterised suite checks
 * each composite key: the delivered database refuses a duplicate, and a plain index on a table
 * without duplicates becomes unique. Where duplicates already exist, they are reported in one line
 * for the table and the index stays plain.
 */
#include "server/database/databasefile.h"
#include "server/database/indexes.h"

#include "platform/db/query.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk::server;

namespace {

// Lists the sorted names of the indexes that have a definition. SQLite's automatic indexes have a
// null sql and are left out, so the comparisons see only indexes made by the schema or by
// EnsureIndexes.
QStringList indexNames(tk::db::Session& s)
{
    tk::db::Query q(s);
    q.setSql("select name from sqlite_schema where type='index' and sql is not null order by name");
    QStringList names;
    for (q.open(); !q.eof(); q.next())
        names << q.value(0).toString();
    return names;
}

// Each test gets its own temporary folder holding a new delivered database. The session is
// declared after the folder, so it is destroyed first, before the folder and its file go away.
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
    for (const char* name :
         {"taskarions_datareg", "taskarions_regmonth", "taskarions_codcli", "taskarions_status", "histpart_data"})
        EXPECT_TRUE(names.contains(name)) << name;
}

TEST_F(EnsureIndexesTest, AnOlderDatabaseGetsTheIndexesItLacksAndKeepsItsRows)
{
    // The names read before anything is dropped are the expected result. EnsureIndexes must
    // restore exactly this set, with none missing and none extra.
    const QStringList delivered = indexNames(*session);
    session->execute("drop index taskarions_datareg; drop index taskarions_regmonth; drop index taskarions_status; "
                     "drop index histpart_data; drop index items_key");
    // The row is stored while the indexes are gone. It must still be there, and found by a range
    // on c_datareg, once they are rebuilt.
    session->execute("insert into taskarions (c_codwork, c_datareg) values (1, '2026-03-01 10:00:00.000')");
    EnsureIndexes(*session);
    EXPECT_EQ(indexNames(*session), delivered);
    // A second run on a database that already has every index must leave the list unchanged.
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

namespace {

// One composite key under test: its table, its key index, the index columns in order, and an
// insert of a single key row.
struct CompositeKey
{
    const char* table;
    const char* index;
    const char* columns;
    const char* insertTwice; // one row of the key; inserted twice it duplicates the key
};

// gtest uses PrintTo to show the parameter in failure messages; the table name identifies the
// case.
void PrintTo(const CompositeKey& k, std::ostream* os) { *os << k.table; }

class CompositeKeys : public EnsureIndexesTest, public ::testing::WithParamInterface<CompositeKey>
{
protected:
    bool isUnique()
    {
        tk::db::Query q(*session);
        q.setSql(QStringLiteral("select \"unique\" from pragma_index_list('%1') where name='%2'")
                     .arg(GetParam().table, GetParam().index));
        q.open();
        return !q.eof() && q.value(0).toInt() == 1;
    }

    // Counts the rows of the parameter's table; used to show that a refused insert or a report
    // left the rows alone.
    int rows()
    {
        tk::db::Query q(*session);
        q.setSql(QStringLiteral("select count(*) from %1").arg(GetParam().table));
        q.open();
        return q.value(0).toInt();
    }

    // As an older database holds the key: a plain index.
    void makePlain()
    {
        session->execute(QStringLiteral("drop index %1").arg(GetParam().index));
        // Recreates the index over the same columns, so only uniqueness differs from the delivered
        // one.
        session->execute(
            QStringLiteral("create index %1 on %2 (%3)").arg(GetParam().index, GetParam().table, GetParam().columns));
    }
};

TEST_P(CompositeKeys, TheDeliveredDatabaseRefusesADuplicate)
{
    EXPECT_TRUE(isUnique());
    session->execute(GetParam().insertTwice);
    // The second copy of the key must be refused, and the first row stays, so the count is 1.
    EXPECT_THROW(session->execute(GetParam().insertTwice), std::exception);
    EXPECT_EQ(rows(), 1);
}

TEST_P(CompositeKeys, AnOlderDatabaseWithoutDuplicatesGetsTheUniqueKey)
{
    makePlain();
    session->execute(GetParam().insertTwice);
    // An empty report means no duplicates were found, so the index is made unique and a further
    // copy is refused.
    EXPECT_TRUE(EnsureIndexes(*session).isEmpty());
    EXPECT_TRUE(isUnique());
    EXPECT_THROW(session->execute(GetParam().insertTwice), std::exception);
}

TEST_P(CompositeKeys, DuplicatesAlreadyThereAreReportedAndKept)
{
    makePlain();
    session->execute(GetParam().insertTwice);
    session->execute(GetParam().insertTwice);
    // Two identical rows give one report line that starts with the table name and ends with ": 2
    // rows". The index stays plain and both rows remain.
    const QStringList report = EnsureIndexes(*session);
    ASSERT_EQ(report.size(), 1);
    EXPECT_TRUE(report[0].startsWith(QLatin1String(GetParam().table))) << report[0].toStdString();
    EXPECT_TRUE(report[0].endsWith(": 2 rows")) << report[0].toStdString();
    EXPECT_FALSE(isUnique());
    EXPECT_EQ(rows(), 2) << "no row is changed";
}

// Six tables are covered. The name generator uses the table name, so each case is labelled by its
// table, e.g. "items".
INSTANTIATE_TEST_SUITE_P(
    Table, CompositeKeys,
    ::testing::Values(CompositeKey{"items", "items_key", "c_codorder, c_seqitem",
                                   "insert into items (c_codorder, c_seqitem) values (1, 1)"},
                      CompositeKey{"suplies", "suplies_key", "c_codorder, c_seqitem, c_seqsuplie",
                                   "insert into suplies (c_codorder, c_seqitem, c_seqsuplie) values (1, 1, 1)"},
                      CompositeKey{"workservices", "workservices_key", "c_codorder, c_seqitem, c_seqservice",
                                   "insert into workservices (c_codorder, c_seqitem, c_seqservice) values (1, 1, 1)"},
                      CompositeKey{"taskarionstatus", "taskarionstatus_key", "c_codorder, c_seqreg",
                                   "insert into taskarionstatus (c_codorder, c_seqreg) values (1, 1)"},
                      CompositeKey{
                          "histclosework", "histclosework_key", "c_codorder, c_codfecha, c_seqitemrefund",
                          "insert into histclosework (c_codorder, c_codfecha, c_seqitemrefund) values (1, 1, 1)"},
                      CompositeKey{"mailboxes", "mailboxes_key", "c_codmailbox, c_codusu",
                                   "insert into mailboxes (c_codmailbox, c_codusu) values (1, 1)"}),
    [](const auto& info) { return std::string(info.param.table); });

} // namespace
