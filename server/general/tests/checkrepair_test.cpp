#include "server/testsupport/damage.h"
#include "server/testsupport/serverdatafolder.h"

#include "server/database/databasefile.h"
#include "server/general/dtm_geral.h"

#include "platform/ui/testing/messagerecorder.h"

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
        for (const char* table : {"categopart", "parts", "pcs", "tipusu"})
            db->execute(QStringLiteral("insert into %1 select 1%2").arg(table, QString(",null").repeated(db->columns(table).size() - 1)));
    }

    // The warnings a run tells, in their order; the module itself never opens a window.
    void watch(Tdtm_geral& dtm)
    {
        dtm.OnTableDamaged = [this](const QString& warning) { warnings << warning; };
    }
    QStringList texts() const
    {
        EXPECT_TRUE(boxes.boxes().isEmpty()) << "the module showed a window";
        return warnings;
    }

    static QString checking(const QString& table)
    {
        return "Mensagem(880000004)" + table + "!\rMensagem(880000005)";
    }
    static QString repairing(const QString& table)
    {
        return "Mensagem(880000006)" + table + "!\rMensagem(880000007)";
    }
};

TEST_F(CheckAndRepair, SoundTablesShowNothingInEitherMode)
{
    Tdtm_geral dtm;
    watch(dtm);
    dtm.Verify_Tables();
    dtm.Repair_Tables();
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(CheckAndRepair, ADamagedIndexIsRepairedQuietlyAndDamagedRowsAreReportedOnlyForCheckedTables)
{
    damage::index(file, "taskarions_codcli", "CREATE INDEX taskarions_codcli ON taskarions (C_Status)");
    damage::rows(file, "categopart");
    damage::rows(file, "pcs"); // outside the list: never touched
    Tdtm_geral dtm;
    watch(dtm);

    dtm.Verify_Tables();
    EXPECT_EQ(texts(), QStringList{checking("categopart")});
    EXPECT_TRUE(tk::db::verifyTable(dtm.dtb_geral(), "taskarions").isEmpty()) << "the index was rebuilt";
    EXPECT_FALSE(tk::db::verifyTable(dtm.dtb_geral(), "pcs").isEmpty()) << "pcs is not the run's business";

    warnings.clear();
    dtm.Repair_Tables();
    EXPECT_EQ(texts(), QStringList{repairing("categopart")}) << "a rebuild that leaves the table damaged is said";
}

TEST_F(CheckAndRepair, RebuildingReportsProgressForEveryTableInTheirOrder)
{
    Tdtm_geral dtm;
    watch(dtm);
    QList<int> positions;
    dtm.OnRepairProgress = [&](int p) { positions << p; };
    dtm.Verify_Tables();
    EXPECT_TRUE(positions.isEmpty()) << "a verification reports no progress";

    dtm.Repair_Tables();
    EXPECT_EQ(positions.count(0), 16);
    EXPECT_EQ(positions.count(100), 16);
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions.back(), 100);
}

TEST_F(CheckAndRepair, ATableRefusedTwiceEndsTheRunThere)
{
    {
        auto db = ConnectDatabase();
        db->execute("drop table contracts"); // the fifth of the list
    }
    damage::rows(file, "parts"); // the seventh: reported if the run got there
    Tdtm_geral dtm;
    watch(dtm);
    int rebuilt = 0;
    dtm.OnRepairProgress = [&](int p) { rebuilt += p == 100; };

    EXPECT_THROW(dtm.Verify_Tables(), std::exception);
    EXPECT_TRUE(texts().isEmpty()) << "parts comes after contracts and is not reached";
    EXPECT_THROW(dtm.Repair_Tables(), std::exception);
    EXPECT_EQ(rebuilt, 4) << "the four tables before contracts were rebuilt, no more";
}

} // namespace
