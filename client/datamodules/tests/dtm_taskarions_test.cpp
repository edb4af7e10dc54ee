/*
 * Tests that drive TDtm_Taskarions and Tdtm_Clientes against the fixture's server database. Each
 * test gets a fresh TDtm_geral from SetUp, signs a user in, then creates the module with a fixed
 * clock and calls OpenDataSets, as createModule does. The checks cover which datasets open at
 * start and with what rows, new-row defaults and keys, and the server calls each post makes as
 * recorded in serverCalls. They also cover refusals from applyUpdates and dataset filters. Rows
 * are seeded with exec and read back with scalar, going around the datasets.
 */
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"

#include "client/connection/dtm_geral.h"
#include "client/testsupport/clientfixture.h"
#include "client/testsupport/storedusers.h"

#include "server/database/passwords.h"

#include "platform/db/query.h"
#include "platform/db/valuecodec.h"

using tk::client::TDtm_geral;
using tk::client::TDtm_Taskarions;
using tk::dataset::ClientDataSet;

namespace {

const QDate kToday(2024, 3, 5);
// A fixed afternoon moment on kToday, with milliseconds, that the module's clock returns in these
// tests, so today's filter and the deletion stamps are predictable.
const QDateTime kNow = tk::values::wallClock(kToday, QTime(14, 30, 15, 250));

class DataModules : public ClientFixture
{
protected:
    std::unique_ptr<TDtm_geral> geral;

    void SetUp() override
    {
        ClientFixture::SetUp();
        // A fresh general module per test, with nobody signed in yet.
        geral = std::make_unique<TDtm_geral>();
    }

    // Created before sign-in as the program does, opened once someone has signed in.
    std::unique_ptr<TDtm_Taskarions> createModule()
    {
        // The module clock is fixed at kNow, and OpenDataSets runs right away, so callers sign in
        // before calling this.
        auto dtm = std::make_unique<TDtm_Taskarions>(*geral, [] { return kNow; });
        dtm->OpenDataSets();
        return dtm;
    }

    // Signs the connection in as the first administrator (user 0, type 0), who may write.
    void signInAsAdministrator() { geral->Administrador_cadastrado_ok("Admin", "admin", "pw"); }

    static void insertOrder(int code, const QString& registered)
    {
        // Writes straight to the database: client 0, not deleted, with registered taken as the
        // literal text given.
        exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, c_excluido) "
                            "values (%1, '%2', 0, 'order %1', false)")
                 .arg(code)
                 .arg(registered));
    }

    // A dataset of the work-order module or, for the clients', of the clients module; open.
    static ClientDataSet& openDataSet(TDtm_Taskarions& dtm, tk::client::Tdtm_Clientes& clientes, const QString& name)
    {
        // Module datasets are children named after their descriptions. Any name not found falls
        // back to cds_clientes, which is why callers check objectName afterwards.
        ClientDataSet* ds = dtm.findChild<ClientDataSet*>(name);
        if (!ds)
            ds = &clientes.cds_clientes();
        if (!ds->isActive())
            ds->open();
        return *ds;
    }

    static QList<int> codes(ClientDataSet& ds, const QString& field)
    {
        QList<int> found;
        // Walks from the first row to eof, leaving the cursor at eof.
        for (ds.first(); !ds.eof(); ds.next())
            found << ds.value(field).toInt();
        return found;
    }
};

TEST_F(DataModules, AtStartOnlyTodaysOrdersAreListedTheLastHalfSecondIncluded)
{
    // Around the day of kNow: order 1 is the last millisecond of the day before, 2 the first of
    // the day, 4 and 5 in its last half second, and 6 the next day's first. Order 3 falls inside
    // the day but is then soft-deleted.
    insertOrder(1, "2024-03-04 23:59:59.999");
    insertOrder(2, "2024-03-05 00:00:00.000");
    insertOrder(3, "2024-03-05 12:00:00.000");
    insertOrder(4, "2024-03-05 23:59:59.500");
    insertOrder(5, "2024-03-05 23:59:59.999");
    insertOrder(6, "2024-03-06 00:00:00.000");
    exec("update taskarions set c_excluido=true where c_codwork=3");
    signInAsAdministrator();
    auto dtm = createModule();
    // The filter runs from 00:00:00.000 to 23:59:59.999 inclusive, with deleted rows hidden, so 2,
    // 4 and 5 remain.
    EXPECT_EQ(codes(dtm->Cds_Taskarions(), "C_CodWork"), (QList<int>{2, 4, 5}));
    // OpenDataSets reports errors rather than throwing, so silence is checked through the
    // messages.
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join(" | ").toStdString();
}

TEST_F(DataModules, NothingIsFetchedBeforeSignInAndTheListOpensAfterIt)
{
    insertOrder(2, "2024-03-05 10:00:00.000");
    // Constructing only configures the datasets; they open in OpenDataSets.
    TDtm_Taskarions dtm(*geral, [] { return kNow; });
    EXPECT_FALSE(dtm.Cds_Taskarions().isActive()) << "created before sign-in, it asks the server for nothing";
    signInAsAdministrator();
    dtm.OpenDataSets();
    EXPECT_EQ(codes(dtm.Cds_Taskarions(), "C_CodWork"), (QList<int>{2}));
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join(" | ").toStdString();
}

TEST_F(DataModules, TheListAndTheDataSetsAtHandOpenAtStartTheOthersWait)
{
    signInAsAdministrator();
    auto dtm = createModule();
    // Open at start are the list, the eight look-ups and the two line datasets. Items, parts,
    // users, user types, computers, companies, status history, close history and mailboxes stay
    // closed.
    const QList<std::pair<ClientDataSet*, bool>> expected{
        {&dtm->Cds_Taskarions(), true},     {&dtm->cds_status(), true},       {&dtm->cds_categoria(), true},
        {&dtm->cds_techs(), true},          {&dtm->cds_items(), false},       {&dtm->cds_suplies(), true},
        {&dtm->cds_parts(), false},         {&dtm->cds_workservices(), true}, {&dtm->cds_serviceslist(), true},
        {&dtm->cds_travelrate(), true},     {&dtm->cds_users(), false},       {&dtm->cds_Categopart(), true},
        {&dtm->cds_vendors(), true},        {&dtm->cds_contracts(), true},    {&dtm->cds_tipusu(), false},
        {&dtm->cds_pcs(), false},           {&dtm->cds_corporate(), false},   {&dtm->cds_taskarionstatus(), false},
        {&dtm->cds_histclosework(), false}, {&dtm->cds_mailboxes(), false},
    };
    for (const auto& [ds, open] : expected)
        EXPECT_EQ(ds->isActive(), open) << ds->objectName().toStdString();
    // Ten per packet for the list, and -1, every row at once, for master data.
    EXPECT_EQ(dtm->Cds_Taskarions().packetRecords(), 10);
    EXPECT_EQ(dtm->cds_status().packetRecords(), -1);
    // Open but empty, since lines are selected per order and item on the connection.
    EXPECT_EQ(dtm->cds_suplies().recordCount(), 0) << "no order and item are selected yet";
}

// One case: a label for test names and the rights its user type is stored without.
struct ListRightCase
{
    const char* name;
    QStringList refused; // the rights the user's type lacks; every other one it holds
    friend void PrintTo(const ListRightCase& c, std::ostream* os) { *os << c.name; }
};

class WithoutTheListRight : public DataModules, public ::testing::WithParamInterface<ListRightCase>
{
};

// The server refuses the work-order list to such a user; the look-ups of every form must open all the same.
TEST_P(WithoutTheListRight, TheListStaysClosedWithoutAWordAndTheDataSetsAtHandOpenFilled)
{
    // User type 5 lacks the case's rights, and user 4 belongs to it.
    storedusers::addUserType(5, GetParam().refused);
    storedusers::addUser(4, "Clerk", "clerk", "pw", 5);
    insertOrder(2, "2024-03-05 10:00:00.000");
    // One non-deleted row, key 3, goes into each look-up table, so each dataset must show exactly
    // one row.
    const QList<std::pair<const char*, const char*>> lookUps{
        {"status", "c_codstatus"},        {"categoria", "c_codcatego"},      {"techs", "c_codtech"},
        {"serviceslist", "c_codservice"}, {"travelrate", "c_codtravelrate"}, {"categopart", "c_codcategopart"},
        {"vendors", "c_codvendor"},       {"contracts", "c_codcontrato"}};
    for (const auto& [table, key] : lookUps)
        exec(QStringLiteral("insert into %1 (%2, c_excluido) values (3, false)").arg(table, key));
    ASSERT_TRUE(geral->usuario_valido("clerk", "pw"));
    // The current user and type decide, in DataModuleCreate, whether the list opens.
    geral->setCurrentUser(4, 5);

    auto dtm = createModule();
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join(" | ").toStdString();
    // The list stays closed with no message, because the missing right is skipped rather than
    // reported.
    EXPECT_FALSE(dtm->Cds_Taskarions().isActive());
    for (ClientDataSet* ds :
         {&dtm->cds_status(), &dtm->cds_categoria(), &dtm->cds_techs(), &dtm->cds_serviceslist(),
          &dtm->cds_travelrate(), &dtm->cds_Categopart(), &dtm->cds_vendors(), &dtm->cds_contracts()}) {
        EXPECT_TRUE(ds->isActive()) << ds->objectName().toStdString();
        EXPECT_EQ(ds->recordCount(), 1) << ds->objectName().toStdString();
    }
    EXPECT_TRUE(dtm->cds_suplies().isActive());
    EXPECT_TRUE(dtm->cds_workservices().isActive());
}

// Two cases: only c_1 missing, and every right missing; c_1 is the one whose absence keeps the
// list closed.
INSTANTIATE_TEST_SUITE_P(, WithoutTheListRight,
                         ::testing::Values(ListRightCase{"LacksOnlyTheListRight", {"c_1"}},
                                           ListRightCase{"HoldsNoRightAtAll", storedusers::everyRight()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataModules, ANewOrderAsksKeyAndServerTimeItsOpenEventComesWithItAnEditedOneAsksNothing)
{
    signInAsAdministrator();
    auto dtm = createModule();
    ClientDataSet& orders = dtm->Cds_Taskarions();
    // The last TASKARIONS key before the post. The order's key should be the next one, even though
    // the module asks for it as lowercase taskarions.
    const int lastKey = scalar("select c_chave from cfgs where c_entidade='TASKARIONS'").toInt();

    serverCalls.clear();
    orders.append();
    orders.setValue("C_ShortDescription", QString("Printer jams"));
    orders.post();
    // Exactly two calls: the key first, then the server's time.
    EXPECT_EQ(serverCalls.calls(), (QStringList{"Nova_Chave", "Seleciona_DataHora_servidor"}));
    const int key = orders.value("C_CodWork").toInt();
    EXPECT_EQ(key, lastKey + 1);
    // The module's clock is fixed at kNow, so a registration time within a minute of the real wall
    // clock can only come from the server.
    EXPECT_LE(qAbs(orders.value("C_DataReg").toDateTime().msecsTo(tk::values::currentWallClock())), 60'000)
        << "the registration time is the server's clock, not the client's";
    const QString openEvents = QString("select count(*) from taskarionstatus where c_codorder=%1 and c_aberta=true "
                                       "and c_codusu=0")
                                   .arg(key);
    // Before applyUpdates, the new order lives only in the dataset, and no open event for user 0
    // exists.
    EXPECT_EQ(scalar(openEvents).toInt(), 0) << "nothing of the order is on the server before it is sent";

    // applyUpdates(0) returns the count of refused changes. Once the order is applied, exactly one
    // open event appears with it.
    ASSERT_EQ(orders.applyUpdates(0), 0);
    EXPECT_EQ(scalar(openEvents).toInt(), 1);
    serverCalls.clear();
    orders.edit();
    orders.setValue("C_ShortDescription", QString("Printer jams again"));
    orders.post();
    // An edit leaves the insert-only key hook idle, so no call is made and the key stays.
    EXPECT_TRUE(serverCalls.calls().isEmpty()) << serverCalls.calls().join(", ").toStdString();
    EXPECT_EQ(orders.value("C_CodWork").toInt(), key);
}

TEST_F(DataModules, AFailingServerCallKeepsTheNewRowInInsertState)
{
    signInAsAdministrator();
    auto dtm = createModule();
    // Aborts any update of the TASKARIONS counter, so Nova_Chave fails inside the post.
    exec("create trigger refuse_key before update on cfgs when new.c_entidade='TASKARIONS' "
         "begin select raise(abort, 'refused by the test'); end");
    ClientDataSet& orders = dtm->Cds_Taskarions();
    orders.append();
    orders.setValue("C_ShortDescription", QString("Kept"));
    EXPECT_NE(remoteError([&] { orders.post(); }).find("refused by the test"), std::string::npos);
    // The failed post leaves the row in Insert with what was typed, and no open event is written.
    EXPECT_EQ(orders.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(orders.value("C_ShortDescription").toString(), "Kept");
    EXPECT_EQ(scalar("select count(*) from taskarionstatus").toInt(), 0);
}

TEST_F(DataModules, ARefusedNewOrderLeavesNoOpenEventBehind)
{
    // A clerk without the work-order edit right: the key is given, the order refused with its event.
    exec("insert into tipusu (c_codtipusu, c_tipousu, c_excluido, c_2, c_3) values (3, 'Clerk', false, true, false)");
    // Type 3 was stored with c_2 true and c_3 false. c_1 is set here so the list still opens for
    // this clerk, user 5.
    exec("update tipusu set c_1=true where c_codtipusu=3");
    exec(QStringLiteral("insert into users (c_codusu, c_username, c_password, c_tipousu, c_excluido) "
                        "values (5, 'clerk', '%1', 3, false)")
             .arg(tk::server::hashPassword("pw")));
    ASSERT_TRUE(geral->usuario_valido("clerk", "pw"));
    auto dtm = createModule();
    ClientDataSet& orders = dtm->Cds_Taskarions();
    orders.append();
    orders.setValue("C_ShortDescription", QString("Kept"));
    // The post succeeds because the key comes from the server at post time, before any right on
    // the order is checked.
    orders.post();
    EXPECT_GT(orders.value("C_CodWork").toInt(), 0) << "the key is handed out at the post";
    EXPECT_EQ(orders.applyUpdates(0), 1);
    EXPECT_EQ(orders.firstRefusal(), "Access denied! Contact administrator");
    // One refused change: the row stays pending and unchanged, and neither the order nor its open
    // event is stored.
    EXPECT_EQ(orders.changeCount(), 1) << "the refused order stays pending";
    EXPECT_EQ(orders.value("C_ShortDescription").toString(), "Kept");
    EXPECT_EQ(scalar("select count(*) from taskarionstatus").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from taskarions where c_shortdescription='Kept'").toInt(), 0);
}

struct DefaultCase
{
    const char* dataSet;
    const char* field;
    QVariant expected;
    friend void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.dataSet << '.' << c.field; }
};

class NewRowDefaults : public DataModules, public ::testing::WithParamInterface<DefaultCase>
{
};

TEST_P(NewRowDefaults, ANewRowStartsWithItsDefault)
{
    signInAsAdministrator();
    // User 7, type 3: stampNewLine writes 7 into c_codusuexcluido and kNow into c_dataexcluido.
    geral->setCurrentUser(7, 3);
    auto dtm = createModule();
    tk::client::Tdtm_Clientes clientes(*geral);
    ClientDataSet* ds = &openDataSet(*dtm, clientes, GetParam().dataSet);
    ASSERT_EQ(ds->objectName(), GetParam().dataSet);
    ds->append();
    const QVariant value = ds->value(GetParam().field);
    // Date-times are compared as QDateTime, and other values as QVariant.
    if (GetParam().expected.typeId() == QMetaType::QDateTime)
        EXPECT_EQ(value.toDateTime(), GetParam().expected.toDateTime());
    else
        EXPECT_EQ(value, GetParam().expected) << value.toString().toStdString();
    // Drops the new row so nothing stays pending.
    ds->cancel();
}

// The cases include the suplies and workservices stamps, derived from the clock and current user,
// and cds_clientes, reached through openDataSet's fallback.
INSTANTIATE_TEST_SUITE_P(
    , NewRowDefaults,
    ::testing::Values(
        DefaultCase{"Cds_Taskarions", "c_agendado", false}, DefaultCase{"Cds_Taskarions", "c_excluido", false},
        DefaultCase{"cds_status", "c_excluido", false}, DefaultCase{"cds_techs", "c_active", true},
        DefaultCase{"cds_items", "C_Excluido", false}, DefaultCase{"cds_suplies", "c_dataexcluido", kNow},
        DefaultCase{"cds_suplies", "c_codusuexcluido", 7}, DefaultCase{"cds_parts", "C_Ativo", true},
        DefaultCase{"cds_workservices", "c_codusuexcluido", 7}, DefaultCase{"cds_workservices", "c_dataexcluido", kNow},
        DefaultCase{"cds_workservices", "C_HorasCobradas", 0.0},
        DefaultCase{"cds_workservices", "C_Horasnaocobradas", 0.0},
        DefaultCase{"cds_workservices", "C_HorasViagem", 0.0},
        DefaultCase{"cds_serviceslist", "C_CobradoPorHora", true}, DefaultCase{"cds_serviceslist", "C_Ativo", true},
        DefaultCase{"cds_travelrate", "C_naoCobradoporhora", false}, DefaultCase{"cds_travelrate", "C_ativo", true},
        DefaultCase{"cds_users", "C_Excluido", false}, DefaultCase{"cds_tipusu", "c_1", true},
        DefaultCase{"cds_tipusu", "C_30", true}, DefaultCase{"cds_tipusu", "c_60", true},
        DefaultCase{"cds_corporate", "C_ativa", false}, DefaultCase{"cds_clientes", "c_excluido", false}),
    [](const auto& info) { return std::string(info.param.dataSet) + "_" + info.param.field; });

struct MasterKeyCase
{
    const char* dataSet;
    const char* keyField;
    const char* entity; // as cfgs holds it
    friend void PrintTo(const MasterKeyCase& c, std::ostream* os) { *os << c.dataSet; }
};

class MasterDataKeys : public DataModules, public ::testing::WithParamInterface<MasterKeyCase>
{
};

// A wrong entity name would hand out another entity's keys, or key 1 to every new row.
TEST_P(MasterDataKeys, ANewRowTakesTheNextKeyOfItsOwnEntity)
{
    signInAsAdministrator();
    auto dtm = createModule();
    tk::client::Tdtm_Clientes clientes(*geral);
    ClientDataSet* ds = &openDataSet(*dtm, clientes, GetParam().dataSet);
    ASSERT_EQ(ds->objectName(), GetParam().dataSet);
    const QString stored = QStringLiteral("select c_chave from cfgs where c_entidade='%1'").arg(GetParam().entity);
    // Sets the entity's counter to 40, so the right entity yields key 41 while a wrong one gives
    // another number and leaves this row unchanged.
    exec(QStringLiteral("update cfgs set c_chave=40 where c_entidade='%1'").arg(GetParam().entity));
    ASSERT_EQ(scalar(stored).toInt(), 40) << "the delivered database holds the entity's row";

    serverCalls.clear();
    ds->append();
    ds->post();
    // Exactly one server call for a master row's post.
    EXPECT_EQ(serverCalls.calls(), QStringList{"Nova_Chave"});
    EXPECT_EQ(ds->value(GetParam().keyField).toInt(), 41);
    EXPECT_EQ(scalar(stored).toInt(), 41);
    // Discards the pending insert, so the row never reaches the table.
    ds->cancelUpdates();
}

// Entities are upper-case as cfgs holds them, while cds_status's description passes Status, which
// the server upper-cases.
INSTANTIATE_TEST_SUITE_P(, MasterDataKeys,
                         ::testing::Values(MasterKeyCase{"cds_status", "C_codstatus", "STATUS"},
                                           MasterKeyCase{"cds_categoria", "C_codcatego", "CATEGORIAS"},
                                           MasterKeyCase{"cds_techs", "C_Codtech", "TECHS"},
                                           MasterKeyCase{"cds_parts", "C_CodPart", "PARTS"},
                                           MasterKeyCase{"cds_serviceslist", "C_CodService", "SERVICESLIST"},
                                           MasterKeyCase{"cds_travelrate", "C_CodTravelRate", "TRAVELRATE"},
                                           MasterKeyCase{"cds_users", "C_CodUsu", "USERS"},
                                           MasterKeyCase{"cds_Categopart", "C_CodCategoPart", "CATEGOPART"},
                                           MasterKeyCase{"cds_vendors", "C_CodVendor", "VENDORS"},
                                           MasterKeyCase{"cds_contracts", "c_codcontrato", "CONTRACTS"},
                                           MasterKeyCase{"cds_tipusu", "C_CodTipUsu", "TIPUSU"},
                                           MasterKeyCase{"cds_pcs", "C_CodPc", "PCS"},
                                           MasterKeyCase{"cds_corporate", "C_CodEmp", "CORPORATE"},
                                           MasterKeyCase{"cds_clientes", "C_CodCli", "CLIENTES"}),
                         [](const auto& info) { return std::string(info.param.dataSet); });

TEST_F(DataModules, APartLineShowsQuantityTimesPrice)
{
    signInAsAdministrator();
    auto dtm = createModule();
    ClientDataSet& lines = dtm->cds_suplies();
    lines.append();
    // With quantity and price still unset, the total is 0.
    EXPECT_DOUBLE_EQ(lines.value("Clc_total").toDouble(), 0.0) << "missing values count as 0";
    lines.setValue("C_qtde", 3.0);
    lines.setValue("C_preco", 2.5);
    // 3.0 × 2.5 = 7.5, computed from the values just set.
    EXPECT_DOUBLE_EQ(lines.value("Clc_total").toDouble(), 7.5);
    lines.cancel();
}

TEST_F(DataModules, NewRowsBelowAnOrderTakeTheirNumbersFromTheCurrentOrderAndItem)
{
    signInAsAdministrator();
    insertOrder(41, "2024-03-05 09:00:00.000");
    auto dtm = createModule();
    ASSERT_TRUE(dtm->Cds_Taskarions().locate("C_CodWork", 41));

    // Selects order 41's items on the connection so cds_items opens with them.
    geral->Selecionar_Items_Taskarion(41);
    dtm->cds_items().open();
    dtm->cds_items().append();
    dtm->cds_items().setValue("C_Description", QString("Printer"));
    dtm->cds_items().post();
    // The item is applied before any line is added below it.
    ASSERT_EQ(dtm->cds_items().applyUpdates(0), 0);
    const int item = dtm->cds_items().value("C_SeqItem").toInt();
    EXPECT_EQ(dtm->cds_items().value("C_CodOrder").toInt(), 41);
    EXPECT_GT(item, 0);

    // Each line takes C_CodOrder and C_SeqItem from the current order and item, plus one sequence
    // call.
    for (ClientDataSet* lines : {&dtm->cds_suplies(), &dtm->cds_workservices()}) {
        serverCalls.clear();
        lines->append();
        lines->post();
        EXPECT_EQ(lines->value("C_CodOrder").toInt(), 41) << lines->objectName().toStdString();
        EXPECT_EQ(lines->value("C_SeqItem").toInt(), item) << lines->objectName().toStdString();
        EXPECT_EQ(serverCalls.calls().size(), 1) << serverCalls.calls().join(", ").toStdString();
        EXPECT_EQ(lines->applyUpdates(0), 0) << lines->firstRefusal().toStdString();
    }
    // serverCalls is cleared on each pass, so only the work-service line's call remains.
    EXPECT_EQ(serverCalls.calls(), QStringList{"Nova_SeqServico"});
    // This is the first line of a new item, so both sequences start at 1.
    EXPECT_EQ(dtm->cds_suplies().value("C_SeqSuplie").toInt(), 1);
    EXPECT_EQ(dtm->cds_workservices().value("C_SeqService").toInt(), 1);
}

TEST_F(DataModules, ANewMailboxTakesItsNumberFromTheUserItCarries)
{
    signInAsAdministrator();
    auto dtm = createModule();
    ClientDataSet& boxes = dtm->cds_mailboxes();
    boxes.open();
    boxes.append();
    // Nova_Chave_MailBox is asked with this user's code.
    boxes.setValue("C_CodUsu", 9);
    serverCalls.clear();
    boxes.post();
    EXPECT_EQ(serverCalls.calls(), QStringList{"Nova_Chave_MailBox"});
    const int first = boxes.value("C_CodMailBox").toInt();
    boxes.append();
    boxes.setValue("C_CodUsu", 9);
    boxes.post();
    // Two boxes for user 9 get consecutive numbers.
    EXPECT_EQ(boxes.value("C_CodMailBox").toInt(), first + 1) << "each user counts on";
}

TEST_F(DataModules, ASoftDeletedRowVanishesOnPostAndStaysStored)
{
    signInAsAdministrator();
    exec("insert into status (c_codstatus, c_nome, c_excluido) values (1, 'Open', false), (2, 'Closed', false)");
    auto dtm = createModule();
    ClientDataSet& status = dtm->cds_status();
    ASSERT_EQ(status.recordCount(), 2);
    ASSERT_TRUE(status.locate("c_codstatus", 1));
    status.edit();
    status.setValue("c_excluido", true);
    status.setValue("c_dataexcluido", kNow);
    status.setValue("c_codusuexcluido", 0);
    status.post();
    // The kNotDeleted filter hides the edited row right after the post, before anything reaches
    // the server.
    EXPECT_EQ(codes(status, "c_codstatus"), QList<int>{2}) << "hidden before it is applied";
    ASSERT_EQ(status.applyUpdates(0), 0) << status.firstRefusal().toStdString();
    // Soft deletion: the row is still stored, now with c_excluido true.
    EXPECT_EQ(scalar("select c_excluido from status where c_codstatus=1").toInt(), 1);
}

TEST_F(DataModules, ComputersCompaniesSupplyHistoryAndMailboxesShowEveryRowSent)
{
    exec("insert into pcs (c_codpc, c_nomepc) values (1, 'TESTPC'), (2, 'OTHERPC')");
    exec("insert into corporate (c_codemp, c_empresa, c_ativa) values (1, 'Velmora', true)");
    signInAsAdministrator();
    auto dtm = createModule();
    // None of these five datasets filters, and pcs and corporate open with every row inserted.
    for (ClientDataSet* ds : {&dtm->cds_pcs(), &dtm->cds_corporate(), &dtm->cds_taskarionstatus(),
                              &dtm->cds_histclosework(), &dtm->cds_mailboxes()})
        EXPECT_TRUE(ds->filter().isEmpty()) << ds->objectName().toStdString();
    dtm->cds_pcs().open();
    dtm->cds_corporate().open();
    EXPECT_EQ(dtm->cds_pcs().recordCount(), 2);
    EXPECT_EQ(dtm->cds_corporate().recordCount(), 1);
}

} // namespace
