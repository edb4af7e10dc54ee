/*
 * Edits a dataset over the three-row pcs table through in-process providers and checks how the
 * change log merges edits per row, and what applyUpdates writes, refuses and keeps. It also covers
 * cancelUpdates, an unposted edit, an apply that fails, and keys given in a before-post handler.
 * ChangeLogTest opens the dataset in its constructor and offers rename, add and drop helpers that
 * each post one edit, while names reads the table through the fixture's database, not the dataset,
 * to see what was stored.
 */
#include "clientfixture.h"

using namespace tk::dataset;

namespace {

class ChangeLogTest : public ClientFixture
{
protected:
    ClientDataSet pcs;

    ChangeLogTest()
    {
        exec("insert into pcs values (1, 'ALPHA', null), (2, 'BETA', null), (3, 'GAMMA', null)");
        // The key field C_CodPc lets the provider find each changed row by its key.
        addProvider("dsp_pcs", "Select * from pcs order by c_codpc", {"C_CodPc"});
        attach(pcs, "dsp_pcs");
        pcs.open();
    }

    // Reads the table through its own query, ordered by code, so results show what was written no
    // matter what the dataset holds.
    QStringList names()
    {
        QStringList out;
        tk::db::Query q(*db);
        q.setSql("select c_nomepc from pcs order by c_codpc");
        for (q.open(); !q.eof(); q.next())
            out << q.value(0).toString();
        return out;
    }

public:
    // Public so that the LogCase lambdas, which get a ChangeLogTest&, can call the helpers.
    void rename(int code, const QString& name)
    {
        // A failed ASSERT here returns only from the helper; the test goes on with the record it
        // was on.
        ASSERT_TRUE(pcs.locate("c_codpc", code));
        pcs.edit();
        pcs.setValue("C_NomePc", name);
        pcs.post();
    }
    void add(int code, const QString& name)
    {
        pcs.append();
        pcs.setValue("c_codpc", code);
        pcs.setValue("c_nomepc", name);
        pcs.post();
    }
    void drop(int code)
    {
        ASSERT_TRUE(pcs.locate("c_codpc", code));
        pcs.remove();
    }
};

// What a sequence of edits leaves in the log, merged per row.
struct LogCase
{
    const char* name;
    std::function<void(ChangeLogTest&)> edits;
    QStringList pending; // kind:name of each change, in batch order
    QStringList stored; // the table after the apply
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class MergedLogTest : public ChangeLogTest, public ::testing::WithParamInterface<LogCase>
{
};

TEST_P(MergedLogTest, LeavesOneChangePerRowAndAppliesIt)
{
    GetParam().edits(*this);
    QStringList pending;
    for (const auto& c : pcs.pendingChanges())
        pending << changeKindName(c.kind) + ':' + c.values[1].toString();
    EXPECT_EQ(pending, GetParam().pending);
    EXPECT_EQ(pcs.changeCount(), pending.size());
    // No change refused, so the log must be empty afterwards.
    EXPECT_EQ(pcs.applyUpdates(0), 0);
    EXPECT_EQ(pcs.changeCount(), 0);
    EXPECT_EQ(names(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, MergedLogTest,
                         ::testing::Values(LogCase{"InsertThenModifyIsOneInsert",
                                                   [](auto& t) {
                                                       t.add(4, "DELTA");
                                                       t.rename(4, "DELTA2");
                                                   },
                                                   {"insert:DELTA2"},
                                                   {"ALPHA", "BETA", "GAMMA", "DELTA2"}},
                                           LogCase{"InsertThenDeleteVanishes",
                                                   [](auto& t) {
                                                       // A row inserted and then deleted leaves the log, so
                                                       // nothing is sent for it.
                                                       t.add(4, "DELTA");
                                                       t.drop(4);
                                                   },
                                                   {},
                                                   {"ALPHA", "BETA", "GAMMA"}},
                                           LogCase{"ModifyTwiceIsOneModify",
                                                   [](auto& t) {
                                                       t.rename(2, "B1");
                                                       t.rename(2, "B2");
                                                   },
                                                   {"modify:B2"},
                                                   {"ALPHA", "B2", "GAMMA"}},
                                           LogCase{"ModifyThenDeleteIsOneDeleteOfTheFetchedRow",
                                                   [](auto& t) {
                                                       // The delete takes the fetched BETA, not the B1 of
                                                       // the earlier rename.
                                                       t.rename(2, "B1");
                                                       t.drop(2);
                                                   },
                                                   {"delete:BETA"},
                                                   {"ALPHA", "GAMMA"}},
                                           LogCase{"PostWithoutAChangeLogsNothing",
                                                   [](auto& t) { t.rename(1, "ALPHA"); },
                                                   {},
                                                   {"ALPHA", "BETA", "GAMMA"}},
                                           LogCase{"ChangesKeepTheOrderOfTheirFirstEdit",
                                                   [](auto& t) {
                                                       t.rename(3, "G1");
                                                       // Dropping code 1 and adding a new code 1 gives a
                                                       // delete and an insert for two different rows; the
                                                       // later rename of 3 merges into the first modify and
                                                       // keeps its place.
                                                       t.drop(1);
                                                       t.add(1, "NEW ONE");
                                                       t.rename(3, "G2");
                                                   },
                                                   {"modify:G2", "delete:ALPHA", "insert:NEW ONE"},
                                                   {"NEW ONE", "BETA", "G2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeLogTest, ARefusedApplyKeepsEveryChangeWithTheServersMessageAndWritesNothing)
{
    add(4, "DELTA");
    rename(2, "B1");
    // The row's modify now matches no row in the table.
    exec("delete from pcs where c_codpc=2"); // another user deleted it meanwhile
    int afterApply = 0;
    pcs.setAfterApplyUpdates([&](ClientDataSet&) { ++afterApply; });

    // With no refusal allowed, the one refusal rolls back the whole batch; the after-apply handler
    // still runs once.
    EXPECT_EQ(pcs.applyUpdates(0), 1);
    EXPECT_EQ(afterApply, 1);
    EXPECT_EQ(names(), (QStringList{"ALPHA", "GAMMA"})) << "the insert was rolled back with the batch";
    const auto pending = pcs.pendingChanges();
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].kind, ChangeKind::Insert);
    // The insert itself was not refused, so only the modify carries the refusal text.
    EXPECT_TRUE(pending[0].refusal.isEmpty());
    EXPECT_EQ(pending[1].refusal, "Record not found or changed by another user");
    EXPECT_EQ(pcs.firstRefusal(), "Record not found or changed by another user");

    // Once the cause is gone the same log goes through.
    exec("insert into pcs values (2, 'BETA', null)");
    EXPECT_EQ(pcs.applyUpdates(0), 0);
    EXPECT_EQ(names(), (QStringList{"ALPHA", "B1", "GAMMA", "DELTA"}));
    EXPECT_TRUE(pcs.firstRefusal().isEmpty());
}

TEST_F(ChangeLogTest, ATolerantApplyKeepsOnlyTheRefusedChange)
{
    rename(1, "A1");
    rename(2, "B1");
    exec("delete from pcs where c_codpc=2");
    // -1 lets the batch go on past refusals: A1 is written and leaves the log, and only the
    // refused B1 stays.
    EXPECT_EQ(pcs.applyUpdates(-1), 1);
    EXPECT_EQ(names(), (QStringList{"A1", "GAMMA"}));
    ASSERT_EQ(pcs.changeCount(), 1);
    EXPECT_EQ(pcs.pendingChanges()[0].values[1].toString(), "B1");
}

TEST_F(ChangeLogTest, CancelUpdatesRestoresTheFetchedRows)
{
    rename(1, "A1");
    drop(2);
    add(9, "NEW");
    // An appended row that was never posted is dropped by cancelUpdates too, and the state returns
    // to Browse.
    pcs.append();
    pcs.setValue("c_nomepc", "typing");
    pcs.cancelUpdates();
    EXPECT_EQ(pcs.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(pcs.changeCount(), 0);
    EXPECT_EQ(column(pcs, "c_codpc"), (QList<int>{1, 2, 3}));
    QStringList shown;
    for (int r = 0; r < pcs.recordCount(); ++r)
        shown << pcs.valueAt(r, 1).toString();
    EXPECT_EQ(shown, (QStringList{"ALPHA", "BETA", "GAMMA"}));
    // Nothing is left in the log, so the apply writes nothing.
    EXPECT_EQ(pcs.applyUpdates(0), 0);
    EXPECT_EQ(names(), (QStringList{"ALPHA", "BETA", "GAMMA"}));
}

TEST_F(ChangeLogTest, ApplyPostsTheRowBeingEditedFirst)
{
    ASSERT_TRUE(pcs.locate("c_codpc", 3));
    pcs.edit();
    pcs.setValue("c_nomepc", "G1");
    // The row still in edit is posted before the batch is sent.
    EXPECT_EQ(pcs.applyUpdates(0), 0);
    EXPECT_EQ(pcs.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(names(), (QStringList{"ALPHA", "BETA", "G1"}));
}

TEST_F(ChangeLogTest, AnApplyThatFailsOnTheWayLeavesTheLogUntouched)
{
    rename(1, "A1");
    // A query on a missing table makes the apply throw instead of refusing a change.
    providers.provider("dsp_pcs").query().setSql("select * from nowhere");
    EXPECT_NE(errorOf([&] { pcs.applyUpdates(0); }), "no error");
    // The failed apply touches neither the log nor the table.
    EXPECT_EQ(pcs.changeCount(), 1);
    EXPECT_EQ(names(), (QStringList{"ALPHA", "BETA", "GAMMA"}));
}

// The server's own list of computers: a dataset on a provider of the same process, keyed in its
// before-post handler as the computers list does.
TEST_F(ChangeLogTest, InProcessComputersListAddsKeysOnPostAndDeletesForReal)
{
    int nextKey = 3;
    // Keys are given only to inserted rows: nextKey starts at 3, so the first insert gets 4.
    pcs.setBeforePost([&](ClientDataSet& ds) {
        if (ds.state() == ClientDataSet::State::Insert)
            ds.setValue("C_CodPc", ++nextKey);
    });
    pcs.append();
    pcs.setValue("C_NomePc", "OFFICE-PC");
    pcs.post();
    // The key set by the handler is visible as soon as the post ends.
    EXPECT_EQ(pcs.value("c_codpc").toInt(), 4);
    EXPECT_EQ(pcs.applyUpdates(0), 0);
    drop(1);
    EXPECT_EQ(pcs.applyUpdates(0), 0);
    EXPECT_EQ(names(), (QStringList{"BETA", "GAMMA", "OFFICE-PC"}));
    // A refresh fetches again, showing the keys the table now holds.
    pcs.refresh();
    EXPECT_EQ(column(pcs, "c_codpc"), (QList<int>{2, 3, 4}));
}

} // namespace
