// The main window's commands on every entity, against a real server.
#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/testsupport/entityrows.h"
#include "client/testsupport/mainwindowfixture.h"

#include "platform/db/query.h"
#include "platform/db/valuecodec.h"
#include "platform/ui/forms/listform.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QDialog>
#include <map>
#include <string_view>

using tk::client::EntityKind;
using tk::client::EntityRow;
using tk::client::TDtm_geral;
using tk::client::TDtm_Taskarions;
using tk::client::TForm_Principal;
using tk::dataset::ClientDataSet;
using tk::ui::MessageResult;

namespace {

// Runs each command test against a real server with a main window built on it. Before the window
// is made, the fixture adds user type 5, which the tests sign in with to be refused rights.
class Commands : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Type 5 ("Clerk") is what the refusal tests sign in as. They expect it to lack the delete
        // and view rights.
        exec("insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (5, 'Clerk', false)");
        // The window is created only after the type exists.
        createWindow();
    }

    // As a click runs a command: under the guard, which ends a silent abort quietly.
    static void run(const std::function<void()>& command) { tk::ui::runGuarded(command, "test"); }
};

// One live row of an entity's table, which the entity table does not describe: its columns and values,
// and how to find it.
struct LiveRow
{
    // Table name, the column-and-value tail of an insert into it, and a where clause that finds
    // the row again.
    const char* table;
    const char* insert; // the columns and values of one live row
    const char* where; // that row
};

// Keyed by the entity kind's name. An entity with a delete command but no entry here fails in
// SetUp. The item, supply and service rows hang under order 1 and item 1, which are the keys
// withRow selects.
const std::map<std::string_view, LiveRow> kLiveRows = {
    {"Order",
     {"taskarions", "(c_codwork, c_datareg, c_codcli, c_excluido) values (2, '2024-03-05 08:00:00.000', 0, false)",
      "c_codwork=2"}},
    {"Item", {"items", "(c_codorder, c_seqitem, c_excluido) values (1, 1, false)", "c_codorder=1 and c_seqitem=1"}},
    {"PartLine",
     {"suplies", "(c_codorder, c_seqitem, c_seqsuplie, c_excluido) values (1, 1, 1, false)",
      "c_codorder=1 and c_seqsuplie=1"}},
    {"ServiceLine",
     {"workservices", "(c_codorder, c_seqitem, c_seqservice, c_excluido) values (1, 1, 1, false)",
      "c_codorder=1 and c_seqservice=1"}},
    {"Client", {"clientes", "(c_codcli, c_nome, c_excluido) values (7, 'Acme', false)", "c_codcli=7"}},
    {"Technician", {"techs", "(c_codtech, c_nome, c_excluido) values (7, 'Ann', false)", "c_codtech=7"}},
    {"Part", {"parts", "(c_codpart, c_description, c_excluido) values (7, 'Fan', false)", "c_codpart=7"}},
    {"PartCategory",
     {"categopart", "(c_codcategopart, c_categoria, c_excluido) values (7, 'Cool', false)", "c_codcategopart=7"}},
    {"Vendor", {"vendors", "(c_codvendor, c_compname, c_excluido) values (7, 'V', false)", "c_codvendor=7"}},
    {"Service", {"serviceslist", "(c_codservice, c_descricao, c_excluido) values (7, 'Fix', false)", "c_codservice=7"}},
    {"TravelRate",
     {"travelrate", "(c_codtravelrate, c_description, c_excluido) values (7, 'Far', false)", "c_codtravelrate=7"}},
    {"Contract", {"contracts", "(c_codcontrato, c_contrato, c_excluido) values (7, 'Gold', false)", "c_codcontrato=7"}},
    {"Status", {"status", "(c_codstatus, c_nome, c_excluido) values (7, 'Open', false)", "c_codstatus=7"}},
    {"OrderCategory",
     {"categoria", "(c_codcatego, c_categoria, c_excluido) values (7, 'Repair', false)", "c_codcatego=7"}},
    {"User",
     {"users", "(c_codusu, c_nome, c_username, c_tipousu, c_excluido) values (7, 'Bob', 'bob', 5, false)",
      "c_codusu=7"}},
    {"UserType", {"tipusu", "(c_codtipusu, c_tipousu, c_excluido) values (7, 'Temp', false)", "c_codtipusu=7"}},
    {"Company", {"corporate", "(c_codemp, c_empresa, c_ativa) values (7, 'Us', false)", "c_codemp=7"}},
    {"Computer", {"pcs", "(c_codpc, c_nomepc) values (7, 'DESK')", "c_codpc=7"}},
};

// Each entity of the entity table: its delete command, the right it checks and how it deletes come
// from its row.
class EveryEntity : public Commands, public ::testing::WithParamInterface<EntityRow>
{
protected:
    // Entities without a delete command are skipped. Every other entity takes its live row from
    // kLiveRows.
    void SetUp() override
    {
        Commands::SetUp();
        if (!GetParam().names.remove)
            GTEST_SKIP() << "the entity has no delete command";
        const auto live = kLiveRows.find(GetParam().kind.name());
        ASSERT_NE(live, kLiveRows.end()) << "kLiveRows needs a live row of " << GetParam().kind.name();
        liveRow = live->second;
    }

    EntityKind kind() const { return GetParam().kind; }
    const QString& deleteRight() const { return GetParam().entity.rights.remove; }
    bool hard() const { return GetParam().entity.deleteKind == tk::ui::DeleteKind::Hard; }
    // The dataset is the one the window's commands bind to the entity, so the test sees what the
    // command acts on.
    ClientDataSet& dataSet() { return window->commands().entity(kind()).dataSet(); }

    // Puts the row into the table and the entity's dataset on it.
    void withRow()
    {
        // The live row goes straight into the table, bypassing the client.
        exec(QStringLiteral("insert into %1 %2").arg(liveRow.table, liveRow.insert));
        // The detail datasets are selected for order 1 and item 1, so the item, supply and service
        // live rows fall inside them.
        geral->Selecionar_Items_Taskarion(1);
        geral->Selecionar_Suplies(1, 1);
        geral->Selecionar_items_servico(1, 1);
        ClientDataSet& ds = dataSet();
        // An open dataset is refreshed to pick up the inserted row, and a closed one is opened.
        if (ds.isActive())
            ds.refresh();
        else
            ds.open();
        ASSERT_FALSE(ds.isEmpty());
        ds.last(); // the row of the case has the highest key
    }
    // The column as the database stores it.
    QString row(const char* column) const
    {
        return stored(QStringLiteral("select (%1) || '' from %2 where %3").arg(column, liveRow.table, liveRow.where));
    }

    LiveRow liveRow{};
};

// Signed in as user 0 of type 5, the delete is refused with the single access message before any
// question. The row stays both in the table and in the list.
TEST_P(EveryEntity, WithoutTheDeleteRightTheUserIsToldBeforeAnyQuestion)
{
    if (deleteRight().isEmpty())
        GTEST_SKIP() << "nobody's right to refuse";
    withRow();
    geral->setCurrentUser(0, 5);
    run([&] { window->commands().Delete(kind()); });
    EXPECT_EQ(messages.texts(), QStringList{"Access denied! Contact administrator"});
    EXPECT_NE(row("1"), "<none>");
    EXPECT_FALSE(dataSet().isEmpty());
}

// An empty list ends the delete before the rights check and the question, so not one message box
// appears, even for type 5.
TEST_P(EveryEntity, AnEmptyListStopsSilentlyEvenWithoutTheRight)
{
    if (kind() == EntityKind::User)
        GTEST_SKIP() << "the signed-in user is a live row of the users list, which is never empty for it";
    geral->setCurrentUser(0, 5);
    // Soft-deleted entities are emptied by stamping c_excluido, and hard-deleted ones by removing
    // every row.
    exec(QString::fromLatin1(hard() ? "delete from %1" : "update %1 set c_excluido=true").arg(liveRow.table));
    ClientDataSet& ds = dataSet();
    if (ds.isActive())
        ds.refresh();
    else
        ds.open();
    ASSERT_TRUE(ds.isEmpty());
    run([&] { window->commands().Delete(kind()); });
    EXPECT_TRUE(messages.boxes().isEmpty());
}

// Answering No gives exactly one box, the warning question. The table row stays and the dataset
// holds no pending change.
TEST_P(EveryEntity, NoChangesNothing)
{
    withRow();
    messages.queueAnswer(MessageResult::No);
    run([&] { window->commands().Delete(kind()); });
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_TRUE(messages.texts().front().startsWith("Are you sure about to delete selected"));
    EXPECT_EQ(messages.boxes().front().type, tk::ui::MessageType::Warning);
    EXPECT_NE(row("1"), "<none>");
    EXPECT_EQ(dataSet().changeCount(), 0);
}

// Under the fixture's signed-in user the only message is the question. The list loses one row. A
// hard delete removes the table row. A soft delete keeps it and stamps it: the excluded flag
// becomes "1", the deletion time comes from the client's clock and the deleting user is recorded
// as 0.
TEST_P(EveryEntity, YesRemovesTheRowFromTheListAndStampsOrDeletesItInTheTable)
{
    withRow();
    const int before = dataSet().recordCount();
    run([&] { window->commands().Delete(kind()); });
    EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join('|').toStdString();
    EXPECT_EQ(dataSet().recordCount(), before - 1) << "the row vanishes from its list";
    if (hard()) {
        EXPECT_EQ(row("1"), "<none>");
        return;
    }
    EXPECT_EQ(row("c_excluido"), "1");
    EXPECT_EQ(row("c_dataexcluido"), "2024-03-05 10:00:00.000") << "the client's clock";
    EXPECT_EQ(row("c_codusuexcluido"), "0") << "the signed-in user";
}

// There is one case per row of clientEntityRows(), named by entityCaseName.
INSTANTIATE_TEST_SUITE_P(, EveryEntity, ::testing::ValuesIn(tk::client::clientEntityRows()),
                         tk::client::entityCaseName);

// User type 0 is refused only after the question has been answered. After No, the question is the
// only message. The second run adds the refusal, and the stored row stays not excluded ("0").
TEST_F(Commands, TheAdministratorTypeIsRefusedAfterTheQuestion)
{
    ClientDataSet& types = taskarions->cds_tipusu();
    types.open();
    ASSERT_TRUE(types.locate("c_codtipusu", 0));
    messages.queueAnswer(MessageResult::No);
    run([&] { window->commands().Delete(EntityKind::UserType); });
    EXPECT_EQ(messages.texts(), QStringList{"Are you sure about to delete selected User Type?"}) << "No ends it";

    messages.clear();
    run([&] { window->commands().Delete(EntityKind::UserType); });
    EXPECT_EQ(
        messages.texts(),
        (QStringList{"Are you sure about to delete selected User Type?", "The Administrator type cannot be deleted!"}));
    EXPECT_EQ(stored("select c_excluido || '' from tipusu where c_codtipusu=0"), "0");
}

// The fixture inserts three orders, the third without an entry date. FilterByNumbers(2, 3) fetches
// the list twice and keeps two rows. FilterByClient(0) fetches once and keeps all three. Fetches
// are counted as AS_GetRecords calls on dsp_Taskarions.
TEST_F(Commands, FilterByNumbersFetchesTheListTwiceTheOtherFiltersOnce)
{
    exec("insert into taskarions (c_codwork, c_datareg, c_codcli, c_excluido) values "
         "(1, '2024-03-05 08:00:00.000', 0, false), (2, '2024-03-05 08:00:00.000', 0, false), (3, null, 0, false)");
    auto fetches = [&](const std::function<void()>& filter) {
        providerCalls.clear();
        filter();
        return providerCalls.calls().count("AS_GetRecords:dsp_Taskarions");
    };
    EXPECT_EQ(fetches([&] { window->commands().FilterByNumbers(2, 3); }), 2);
    EXPECT_EQ(taskarions->Cds_Taskarions().recordCount(), 2);
    EXPECT_EQ(fetches([&] { window->commands().FilterByClient(0); }), 1);
    EXPECT_EQ(taskarions->Cds_Taskarions().recordCount(), 3);
}

// The handler closes the picker as soon as it opens. picked starts true so that the test shows
// ShowList itself set it to false.
TEST_F(Commands, ACancelledPickerReturnsNothingPicked)
{
    bool picked = true;
    QString name;
    tk::ui::ScopedModalHandler handler([](QDialog& dialog) { dialog.close(); });
    window->commands().ShowList(EntityKind::Computer, 1, name, picked);
    EXPECT_FALSE(picked);
}

// The first call must pass with every entry present. Renaming mnuVendors then takes that entry
// away. The loop fails the test if any other object still has the name, since findChild would then
// find it and no throw would follow. The logic_error must name the missing entry.
TEST_F(Commands, AMissingEntryMakesTheMenuPermissionsFailLoudly)
{
    EXPECT_NO_THROW(window->ApplyMenuPermissions());
    QAction* vendors = window->findChild<QAction*>("mnuVendors");
    ASSERT_NE(vendors, nullptr);
    vendors->setObjectName("renamed");
    for (QObject* o : window->findChildren<QObject*>("mnuVendors"))
        ADD_FAILURE() << o->metaObject()->className() << " "
                      << (o->parent() ? o->parent()->metaObject()->className() : "");
    bool thrown = false;
    try {
        window->ApplyMenuPermissions();
    } catch (const std::logic_error& e) {
        thrown = QString::fromStdString(e.what()).contains("mnuVendors");
    }
    EXPECT_TRUE(thrown);
}

} // namespace
