/*
 * Tests Verify_Tables and Repair_Tables of Tdtm_geral on databases that the damage helpers break
 * in chosen places: a wrong index, lost rows, a damaged leaf, page header or schema page, and a
 * dropped table. The fixture fills the tables that get damaged, then records each OnTableDamaged
 * warning and each OnRowsLost report in order, and fails any test in which the module opens a
 * window. Cases compare the rows kept and the reports against what the damage should lose. A check
 * run warns of tables that lost rows, while a rebuild run stays quiet. The last tests cover the
 * progress reports and a run that ends on a table it cannot handle.
 */
#include "server/testsupport/damage.h"
#include "server/testsupport/serverdatafolder.h"

#include "server/database/databasefile.h"
#include "server/database/upgrades.h"
#include "server/general/dtm_geral.h"

#include "platform/db/transaction.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QSet>
#include <functional>

using namespace tk::server;

namespace {

class CheckAndRepair : public ServerDataFolder
{
protected:
    tk::ui::testing::MessageRecorder boxes;
    QStringList warnings;
    QString file;

    void SetUp() override
    {
        ServerDataFolder::SetUp();
        auto db = ConnectDatabase();
        file = db->settings().databaseFile;
        // Rows in the tables the damage goes to, with codes and statuses that differ.
        db->execute("insert into taskarions (C_CodWork, C_CodCli, C_Status) values (1, 30, 2), (2, 10, 1), (3, 20, 3)");
        // Gives each table one row with 1 in its first column and null in all the others. For a
        // table of three columns the statement is "insert into pcs select 1,null,null".
        for (const char* table : {"categopart", "parts", "pcs", "tipusu"})
            db->execute(QStringLiteral("insert into %1 select 1%2")
                            .arg(table, QString(",null").repeated(db->columns(table).size() - 1)));
    }

    QStringList lost; // "table: rows" for each table rebuilt without some of its rows

    // The warnings a run tells, in their order; the module itself never opens a window.
    void watch(Tdtm_geral& dtm)
    {
        dtm.OnTableDamaged = [this](const QString& warning) { warnings << warning; };
        // Recorded as "table: rows", for example "parts: 1".
        dtm.OnRowsLost = [this](const QString& table, qint64 rows) {
            lost << QStringLiteral("%1: %2").arg(table).arg(rows);
        };
    }
    // A check run, else a rebuild run, with its warnings watched.
    void run(Tdtm_geral& dtm, bool checkOnly)
    {
        watch(dtm);
        if (checkOnly)
            dtm.Verify_Tables();
        else
            dtm.Repair_Tables();
    }
    // Rows 1 to count through the insert, :n the row's number and :d its description.
    static void insertNumberedRows(tk::db::Session& db, const QString& insert, int count,
                                   const std::function<QString(int)>& description)
    {
        tk::db::Query ins(db);
        ins.setSql(insert);
        for (int n = 1; n <= count; ++n) {
            ins.setParam("n", n);
            ins.setParam("d", description(n));
            ins.execute();
        }
    }
    QStringList texts() const
    {
        // Any message box recorded by the module fails the test; the warnings are still returned
        // for comparison.
        EXPECT_TRUE(boxes.boxes().isEmpty()) << "the module showed a window";
        return warnings;
    }

    // The expected warning text of a check run for the given table: the table name between two
    // message references, the second after a carriage return.
    static QString checking(const QString& table) { return "Mensagem(880000004)" + table + "!\rMensagem(880000005)"; }
    static QString repairing(const QString& table) { return "Mensagem(880000006)" + table + "!\rMensagem(880000007)"; }
};

// With no damage, neither run reports or warns of anything.
TEST_F(CheckAndRepair, SoundTablesShowNothingInEitherMode)
{
    Tdtm_geral dtm;
    watch(dtm);
    dtm.Verify_Tables();
    dtm.Repair_Tables();
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(CheckAndRepair, ADamagedIndexIsRepairedQuietlyAndATableThatLostRowsIsToldOnlyForCheckedTables)
{
    damage::index(file, "taskarions_codcli", "CREATE INDEX taskarions_codcli ON taskarions (C_Status)");
    damage::rows(file, "categopart");
    damage::rows(file, "pcs"); // outside the list: never touched
    Tdtm_geral dtm;
    watch(dtm);

    dtm.Verify_Tables();
    EXPECT_EQ(texts(), QStringList{checking("categopart")});
    // categopart held only the one row from SetUp, so the count lost is 1.
    EXPECT_EQ(lost, QStringList{"categopart: 1"}) << "its only row sat on the damaged page";
    EXPECT_TRUE(tk::db::verifyTable(dtm.dtb_geral(), "taskarions").isEmpty()) << "the index was rebuilt";
    EXPECT_EQ(rows(dtm.dtb_geral(), "select C_CodWork from taskarions where C_CodCli = 20"), QStringList{"3"});
    EXPECT_TRUE(tk::db::verifyTable(dtm.dtb_geral(), "categopart").isEmpty()) << "rebuilt sound";
    EXPECT_FALSE(tk::db::verifyTable(dtm.dtb_geral(), "pcs").isEmpty()) << "pcs is not the run's business";

    // Clears what the first run recorded, so the second run is judged on its own reports.
    warnings.clear();
    lost.clear();
    dtm.Repair_Tables();
    EXPECT_TRUE(texts().isEmpty());
    // After the first run every table is sound, so the rebuild reports no loss and shows no
    // warning.
    EXPECT_TRUE(lost.isEmpty()) << "a sound table is rebuilt without loss";
}

// A table large enough to have leaf pages below its root, one of which is damaged.
struct DamagedLeafCase
{
    const char* name;
    const char* table;
    // The leaf's position among the table's leaf pages; 0 is the first.
    const char* key; // the column each row is numbered by
    int leaf;
    bool checkOnly; // a check run, else a rebuild run
};

void PrintTo(const DamagedLeafCase& c, std::ostream* os) { *os << c.name; }

class DamagedLeaf : public CheckAndRepair, public ::testing::WithParamInterface<DamagedLeafCase>
{
};

TEST_P(DamagedLeaf, LosesOnlyTheRowsThatCannotBeRead)
{
    const DamagedLeafCase c = GetParam();
    // 400 rows, each with a description of about 128 characters, spread the table over several
    // leaf pages.
    constexpr int total = 400;
    const QString table = c.table;
    const QString key = c.key;
    const auto description = [](int n) { return QStringLiteral("row %1 ").arg(n) + QString(120, u'x'); };
    {
        auto db = ConnectDatabase();
        db->execute("delete from " + table);
        insertNumberedRows(*db, QStringLiteral("insert into %1 (%2, C_Description) values (:n, :d)").arg(table, key),
                           total, description);
    }
    // Returns the rowids on the damaged leaf as the range from after (exclusive) to upTo
    // (inclusive). The assertion requires the range to be non-empty.
    const damage::RowIdRange hit = damage::leaf(file, table, c.leaf);
    ASSERT_GT(hit.upTo, hit.after);

    Tdtm_geral dtm;
    run(dtm, c.checkOnly);

    auto& db = dtm.dtb_geral();
    EXPECT_TRUE(tk::db::verifyTable(db, table).isEmpty());
    const QStringList kept = rows(db, QStringLiteral("select %1, C_Description from %2 order by %1").arg(key, table));
    QSet<int> keptKeys;
    for (const QString& row : kept) {
        const int n = row.section(u'|', 0, 0).toInt();
        keptKeys.insert(n);
        // Every surviving row must keep its description unchanged.
        EXPECT_EQ(row.section(u'|', 1), description(n)) << "kept as it was";
    }
    // Only rows outside the damaged range are sure to survive; rows inside it may be lost or kept.
    for (int n = 1; n <= total; ++n) {
        if (n <= hit.after || n > hit.upTo) {
            EXPECT_TRUE(keptKeys.contains(n)) << "row " << n << " sat on a sound page";
        }
    }
    // The loss reported must equal the rows actually missing, and it must be above zero.
    const int lostRows = total - int(kept.size());
    EXPECT_GT(lostRows, 0);
    EXPECT_EQ(lost, QStringList{QStringLiteral("%1: %2").arg(table).arg(lostRows)});
    // A check run warns once for the table, while a rebuild run shows nothing.
    EXPECT_EQ(texts(), c.checkOnly ? QStringList{checking(table)} : QStringList{})
        << "a check warns of a repair that lost rows; a rebuild run looks only at a second attempt";
    // The indexes were built anew from the kept rows.
    EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from %1 where %2 > 0").arg(table, key)).toInt(), kept.size());
}

INSTANTIATE_TEST_SUITE_P(
    CheckAndRepair, DamagedLeaf,
    ::testing::Values(DamagedLeafCase{"KeyedTableFirstLeafChecked", "parts", "C_CodPart", 0, true},
                      DamagedLeafCase{"KeyedTableMiddleLeafRebuilt", "parts", "C_CodPart", 3, false},
                      DamagedLeafCase{"IndexedTableMiddleLeafChecked", "items", "C_SeqItem", 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A page of `items` whose header is damaged: no index rebuild mends it, and dropping the table fails
// on it. `parts`, later in the list, has lost a row as well, so the run must get past `items`.
struct DamagedHeaderCase
{
    const char* name;
    const char* object; // the table or index whose page is damaged
    const char* pageType;
    // Which page of that type is damaged, counted from 0.
    int nth;
    int rows;
    bool checkOnly; // a check run, else a rebuild run
};

void PrintTo(const DamagedHeaderCase& c, std::ostream* os) { *os << c.name; }

class DamagedPageHeader : public CheckAndRepair, public ::testing::WithParamInterface<DamagedHeaderCase>
{
};

TEST_P(DamagedPageHeader, IsRebuiltFromEveryReadableRowAndTheRunGoesOn)
{
    const DamagedHeaderCase c = GetParam();
    const auto description = [](int n) { return QStringLiteral("item %1 ").arg(n) + QString(120, u'x'); };
    {
        auto db = ConnectDatabase();
        tk::db::Transaction tx(*db);
        insertNumberedRows(*db, "insert into items (C_CodOrder, C_SeqItem, C_Description) values (:n, 1, :d)", c.rows,
                           description);
        tx.commit();
    }
    // rowsBelow is the number of table rows under the damaged page and must be above zero.
    const damage::DamagedPage hit = damage::pageHeader(file, c.object, c.pageType, c.nth);
    ASSERT_GT(hit.rowsBelow, 0);
    // Damage to the table's own pages loses the rows below them; damage to an index page loses no
    // rows, since the index is rebuilt from the table.
    const qint64 unreadable = QString(c.object) == "items" ? hit.rowsBelow : 0;
    damage::rows(file, "parts");

    Tdtm_geral dtm;
    run(dtm, c.checkOnly);

    auto& db = dtm.dtb_geral();
    EXPECT_EQ(scalar(db, "PRAGMA integrity_check").toString(), "ok") << "no damage and no page left unused";
    const QStringList kept = rows(db, "select C_CodOrder, C_Description from items order by C_CodOrder");
    EXPECT_EQ(kept.size(), c.rows - unreadable) << "every row on a sound page is kept";
    for (const QString& row : kept)
        EXPECT_EQ(row.section(u'|', 1), description(row.section(u'|', 0, 0).toInt())) << "kept as it was";
    // "indexed by" forces SQLite to read through items_key, so its count must match the rows that
    // were kept.
    EXPECT_EQ(scalar(db, "select count(*) from items indexed by items_key where C_CodOrder > 0").toInt(), kept.size())
        << "the index was built anew from the kept rows";

    // items comes before parts in the run, so its report, when there is one, comes first.
    QStringList lostRows{"parts: 1"};
    QStringList warned{checking("parts")};
    if (unreadable > 0) {
        lostRows.prepend(QStringLiteral("items: %1").arg(unreadable));
        warned.prepend(checking("items"));
    }
    EXPECT_EQ(lost, lostRows);
    EXPECT_EQ(texts(), c.checkOnly ? warned : QStringList{});
    EXPECT_TRUE(crashReports().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    CheckAndRepair, DamagedPageHeader,
    ::testing::Values(DamagedHeaderCase{"ALeafChecked", "items", "leaf", 17, 1000, true},
                      DamagedHeaderCase{"ALeafRebuilt", "items", "leaf", 17, 1000, false},
                      DamagedHeaderCase{"AnInteriorPageChecked", "items", "internal", 1, 15000, true},
                      DamagedHeaderCase{"AnIndexPageChecked", "items_key", "leaf", 2, 1000, true},
                      DamagedHeaderCase{"AnIndexPageRebuilt", "items_key", "leaf", 2, 1000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged leaf of the schema table (the n-th): until it is mended no statement can be prepared.
class DamagedSchemaPage : public CheckAndRepair, public ::testing::WithParamInterface<int>
{
protected:
    // The rows of every table, by its name in lower case.
    static QMap<QString, int> rowsPerTable(tk::db::Session& db)
    {
        // Counts the rows of every delivered table, keyed by lower-case name so it matches the
        // names read from the schema.
        QMap<QString, int> counts;
        for (const QString& table : deliveredTables())
            counts[table.toLower()] = scalar(db, "select count(*) from " + table).toInt();
        return counts;
    }
};

TEST_P(DamagedSchemaPage, IsMendedAndOnlyTheTablesItDefinedAreMadeAnewAsDelivered)
{
    QTemporaryDir elsewhere;
    QMap<QString, int> rowsBefore, rowsDelivered;
    {
        const QString delivered = elsewhere.filePath("delivered.db");
        // A fresh delivered and upgraded database, made elsewhere, gives the row counts that a
        // table made anew must have.
        CreateDeliveredDatabase(delivered);
        tk::db::SessionSettings s;
        s.databaseFile = delivered;
        tk::db::Session fresh(s);
        Upgrade_Database(fresh);
        rowsDelivered = rowsPerTable(fresh);
    }
    {
        // A module is built and destroyed in its own scope before the counts are taken, so its
        // start-up work on the database is done and its session is closed.
        Tdtm_geral upgraded;
    }
    QStringList definedOnPage;
    {
        auto db = ConnectDatabase();
        rowsBefore = rowsPerTable(*db);
        // dbstat gives the number of cells on each leaf of sqlite_schema, in page order.
        const QStringList leaves =
            rows(*db, "select ncell from dbstat where name = 'sqlite_schema' and pagetype = 'leaf' order by path");
        ASSERT_LT(GetParam(), leaves.size());
        // The cells on the earlier leaves give the index of the first schema row on the chosen
        // leaf. With leaves of 12, 9 and 7 cells and parameter 1, rows 12 to 20 lie on it.
        int first = 0;
        for (int i = 0; i < GetParam(); ++i)
            first += leaves[i].toInt();
        const QStringList schema = rows(*db, "select type, lower(name) from sqlite_schema order by rowid");
        // Collects only the tables, not the indexes, that are defined on the damaged leaf.
        for (int i = first; i < first + leaves[GetParam()].toInt(); ++i)
            if (schema[i].startsWith("table|"))
                definedOnPage << schema[i].section(u'|', 1);
    }
    ASSERT_FALSE(definedOnPage.isEmpty());
    damage::pageHeader(file, "sqlite_schema", "leaf", GetParam());

    Tdtm_geral dtm;
    watch(dtm);
    dtm.Verify_Tables();

    auto& db = dtm.dtb_geral();
    EXPECT_EQ(scalar(db, "PRAGMA integrity_check").toString(), "ok");
    // A remade cfgs must continue keys above the work orders kept. With taskarions intact its
    // three orders, coded 1 to 3, give 3; if taskarions is remade too, the key is 0.
    if (definedOnPage.contains("cfgs")) {
        EXPECT_EQ(scalar(db, "select c_chave from cfgs where c_entidade = 'TASKARIONS'").toInt(),
                  definedOnPage.contains("taskarions") ? 0 : 3)
            << "keys go on above the work orders kept";
        EXPECT_EQ(scalar(db, "select c_chave from cfgs where c_entidade = 'CLIENTES'").toInt(), 0);
    }
    const QMap<QString, int> rowsAfter = rowsPerTable(db);
    // Tables defined on the damaged page hold the delivered row counts; every other table keeps
    // the rows it had before.
    for (auto it = rowsBefore.cbegin(); it != rowsBefore.cend(); ++it)
        EXPECT_EQ(rowsAfter.value(it.key()),
                  definedOnPage.contains(it.key()) ? rowsDelivered.value(it.key()) : it.value())
            << it.key().toStdString();
    QStringList lostRows, warned;
    // Only checked tables whose definition was on the page are reported, each with a row count of
    // -1, and each is warned of in the order of CheckedTables.
    for (const QString& table : Tdtm_geral::CheckedTables()) {
        if (definedOnPage.contains(table.toLower())) {
            lostRows << table + ": -1";
            warned << checking(table);
        }
    }
    EXPECT_EQ(lost, lostRows);
    EXPECT_EQ(texts(), warned);
    EXPECT_TRUE(crashReports().isEmpty());
}

// Damages the first, second and third leaf of the schema table in turn.
INSTANTIATE_TEST_SUITE_P(CheckAndRepair, DamagedSchemaPage, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Leaf" + std::to_string(info.param); });

TEST_F(CheckAndRepair, RebuildingReportsProgressForEveryTableInTheirOrder)
{
    Tdtm_geral dtm;
    watch(dtm);
    QList<int> positions;
    dtm.OnRepairProgress = [&](int p) { positions << p; };
    dtm.Verify_Tables();
    EXPECT_TRUE(positions.isEmpty()) << "a verification reports no progress";

    dtm.Repair_Tables();
    // Sixteen tables are rebuilt, each reporting 0 when it starts and 100 when it is done, so the
    // reports open with 0 and close with 100.
    EXPECT_EQ(positions.count(0), 16);
    EXPECT_EQ(positions.count(100), 16);
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions.back(), 100);
}

TEST_F(CheckAndRepair, ATableRefusedTwiceEndsTheRunThere)
{
    {
        auto db = ConnectDatabase();
        // With contracts gone, the fifth table of the list cannot be handled.
        db->execute("drop table contracts"); // the fifth of the list
    }
    damage::rows(file, "parts"); // the seventh: reported if the run got there
    Tdtm_geral dtm;
    watch(dtm);
    int rebuilt = 0;
    // Counts the tables that reached 100, meaning those rebuilt in full.
    dtm.OnRepairProgress = [&](int p) { rebuilt += p == 100; };

    // The verification throws at contracts and ends the run there, before it reaches parts and
    // reports its lost row.
    EXPECT_THROW(dtm.Verify_Tables(), std::exception);
    EXPECT_TRUE(texts().isEmpty()) << "parts comes after contracts and is not reached";
    EXPECT_THROW(dtm.Repair_Tables(), std::exception);
    // Only the four tables before contracts finish rebuilding before the rebuild run throws.
    EXPECT_EQ(rebuilt, 4) << "the four tables before contracts were rebuilt, no more";
}

} // namespace
