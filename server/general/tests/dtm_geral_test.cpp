/*
 * Tests the general data module on a new data folder. They check that computer codes handed out by
 * the module's own dataset and by a client's key request come from one counter. They check that
 * the start-up upgrades put back missing cfgs rows, a dropped column and an index, and that a
 * failing upgrade is reported only when a handler is given, while the computers' dataset still
 * works. Each test builds the module itself, so the upgrades run inside the test body, and the
 * recorder catches every message box shown meanwhile.
 */
#include "server/testsupport/serverdatafolder.h"

#include "server/database/databasefile.h"
#include "server/general/dtm_geral.h"
#include "server/rdm/rdm_taskarions.h"

#include "platform/ui/guard.h"
#include "platform/ui/testing/messagerecorder.h"

using namespace tk::server;
using tk::dataset::ClientDataSet;
using tk::ui::MessageStyle;

namespace {

class GeneralModuleTest : public ServerDataFolder
{
protected:
    tk::ui::testing::MessageRecorder boxes;

    // Opens the dataset on first use, posts one row and applies it with no refusal allowed; on a
    // refusal the test stops and prints the first one.
    static void addComputer(Tdtm_geral& dtm, const QString& name)
    {
        if (!dtm.cds_pcs.isActive())
            dtm.cds_pcs.open();
        dtm.cds_pcs.append();
        dtm.cds_pcs.setValue("C_NomePc", name);
        dtm.cds_pcs.post();
        ASSERT_EQ(dtm.cds_pcs.applyUpdates(0), 0) << dtm.cds_pcs.firstRefusal().toStdString();
    }
};

TEST_F(GeneralModuleTest, ComputersAddedByTheWindowAndKeysGivenToClientsNeverCollide)
{
    Tdtm_geral dtm;
    addComputer(dtm, "FIRST");
    EXPECT_EQ(dtm.cds_pcs.value("C_CodPc").toInt(), 1) << "the first computer on a new database gets code 1";

    // A separate client connection shares the database with the window's dataset.
    TRdm_Taskarions client(ConnectDatabase());
    client.runMethod([&] { return client.Administrador_cadastrado_ok("Admin", "admin", "pw"); });
    // The window took code 1, so the client's key request must get 2 from the same counter.
    EXPECT_EQ(client.runMethod([&] { return client.Nova_Chave("pcs"); }), 2);

    // With 2 taken by the client, the window's next row must skip to 3, and the PCS counter in
    // cfgs must end at 3.
    addComputer(dtm, "THIRD");
    EXPECT_EQ(rows(dtm.dtb_geral(), "select C_CodPc, C_NomePc from pcs order by C_CodPc"),
              (QStringList{"1|FIRST", "3|THIRD"}));
    EXPECT_EQ(scalar(dtm.dtb_geral(), "select c_chave from cfgs where c_entidade='PCS'").toInt(), 3);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(GeneralModuleTest, TheStartUpUpgradesRunOnAnOlderDatabase)
{
    {
        // The scoped connection is gone before the module is built, so the module starts on the
        // older schema made here.
        auto db = ConnectDatabase();
        db->execute("delete from cfgs where c_entidade in ('PCS', 'TIPUSU', 'CORPORATE')");
        db->execute("alter table histclosework drop column C_DateRefund");
        db->execute("drop index taskarions_codcli");
    }
    Tdtm_geral dtm;
    // After the upgrades the three key rows are back with these starting values.
    EXPECT_EQ(rows(dtm.dtb_geral(),
                   "select c_entidade, c_chave from cfgs where c_entidade in ('PCS', 'TIPUSU', "
                   "'CORPORATE') order by c_entidade"),
              (QStringList{"CORPORATE|0", "PCS|0", "TIPUSU|1"}));
    EXPECT_TRUE(dtm.dtb_geral().hasColumn("histclosework", "C_DateRefund"));
    EXPECT_EQ(scalar(dtm.dtb_geral(), "select count(*) from sqlite_schema where name='taskarions_codcli'").toInt(), 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(crashReports().isEmpty());
}

TEST_F(GeneralModuleTest, AFailingUpgradeIsReportedAndTheModuleStillKeepsTheComputers)
{
    ConnectDatabase()->execute("drop table histclosework");
    // Built with a handler, the failure becomes one crash-report box naming the missing table.
    Tdtm_geral dtm(tk::ui::handleEscapedException);

    const auto reports = boxes.boxesOf(MessageStyle::CrashReport);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].text.contains("histclosework")) << reports[0].text.toStdString();
    EXPECT_EQ(crashReports().size(), 1) << "the report is written to a file as well";

    // The steps before the failing one ran: the computers' key row is there.
    addComputer(dtm, "AFTER-A-FAILED-UPGRADE");
    // Code 1 shows the PCS key row was created before the failing step stopped the upgrades.
    EXPECT_EQ(dtm.cds_pcs.value("C_CodPc").toInt(), 1);
}

TEST_F(GeneralModuleTest, WithoutAReporterAFailingUpgradeOpensNoWindowAndTheModuleStillWorks)
{
    ConnectDatabase()->execute("drop table histclosework");
    // Built without a handler, the same failure must stay silent and write no crash report.
    Tdtm_geral dtm;

    EXPECT_TRUE(boxes.boxes().isEmpty()) << "a server without a window has nobody to show it to";
    EXPECT_TRUE(crashReports().isEmpty());
    addComputer(dtm, "HEADLESS");
    EXPECT_EQ(dtm.cds_pcs.value("C_CodPc").toInt(), 1);
}

} // namespace
