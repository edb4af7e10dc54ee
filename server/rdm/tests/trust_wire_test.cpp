// Who may change what, judged by the server on what it has stored, over the real wire.
#include "trustwirefixture.h"

using namespace tk::dataset;

namespace {

// One change of a user, by the clerk holding the rights given (or by the administrator), and what the
// stored row holds afterwards.
struct UserChangeCase
{
    const char* label;
    QStringList rights; // {"admin"}: made by the administrator
    const char* setup; // further SQL, or empty
    // Carries the original key values and the new values as apply sends them. The forged cases
    // show that the originals a client claims do not decide; the stored row does.
    Change change;
    const char* refusal; // empty: the change is kept
    const char* check; // SQL whose answer...
    QVariant expected; // ... is this
};

void PrintTo(const UserChangeCase& c, std::ostream* os) { *os << c.label; }

class UserChangeTest : public TrustWireTest, public ::testing::WithParamInterface<UserChangeCase>
{
};

// Type 3 gets the case's rights even in admin cases; the "admin" list only picks the boss
// connection instead of the clerk one.
TEST_P(UserChangeTest, TheStoredRowDecidesAndUsersStaySound)
{
    const UserChangeCase& c = GetParam();
    addType(3, c.rights);
    // Only the first character is tested, so an empty setup runs nothing.
    if (*c.setup)
        exec(c.setup);
    auto connection = signedIn(c.rights == QStringList{"admin"} ? "boss" : "clerk");
    // apply answers the refusal text, or an empty string when the change is kept.
    EXPECT_EQ(apply(*connection, "dsp_users", c.change), QString::fromUtf8(c.refusal));
    EXPECT_EQ(scalar(c.check), c.expected);
}

// Expected when a change would leave no live user of type 0.
const char* const kLast = "The last administrator can be neither deleted nor given another type!";

// User 1 holds type 0 and user 2 type 3, as the checks read them. The forged cases send originals
// with a type the stored row lacks, and the stored type decides. LastAdministratorDeletesHimself
// adds a deleted type 0 user, which does not count, while OneOfTwoAdministratorsDeleted adds a
// live one, so that deletion is kept. Names are compared across capitals among live users only:
// Gone is free beside a deleted gone, but reviving user 6 is refused because a live user already
// has that name.
INSTANTIATE_TEST_SUITE_P(
    Users, UserChangeTest,
    ::testing::Values(
        UserChangeCase{"EditorChangesTheAdministratorsPassword",
                       {"C_7"},
                       "update users set c_password='$argon2id$kept' where c_codusu=1",
                       modify(values({{"C_CodUsu", 1}}), values({{"C_Password", "mine"}})),
                       kDenied,
                       "select c_password from users where c_codusu=1",
                       "$argon2id$kept"},
        UserChangeCase{"EditorChangesTheAdministratorsType",
                       {"C_7"},
                       "",
                       modify(values({{"C_CodUsu", 1}}), values({{"C_TipoUsu", 3}})),
                       kDenied,
                       "select c_tipousu from users where c_codusu=1",
                       0},
        UserChangeCase{"EditorForgesAnAdministratorOriginalToPromoteHimself",
                       {"C_7"},
                       "",
                       modify(values({{"C_CodUsu", 2}, {"C_TipoUsu", 0}}), values({{"C_TipoUsu", 0}})),
                       kDenied,
                       "select c_tipousu from users where c_codusu=2",
                       3},
        UserChangeCase{"EditorForgesAClerkOriginalToDemoteTheAdministrator",
                       {"C_7"},
                       "",
                       modify(values({{"C_CodUsu", 1}, {"C_TipoUsu", 3}}), values({{"C_TipoUsu", 3}})),
                       kDenied,
                       "select c_tipousu from users where c_codusu=1",
                       0},
        UserChangeCase{"EditorDeletesTheAdministrator",
                       {"C_7", "C_8"},
                       "",
                       modify(values({{"C_CodUsu", 1}}), values({{"c_excluido", true}})),
                       kDenied,
                       "select c_excluido from users where c_codusu=1",
                       0},
        UserChangeCase{"EditorGivesAClerkAnotherTypeWithItsOwnRight",
                       {"C_7"},
                       "",
                       modify(values({{"C_CodUsu", 2}}), values({{"C_TipoUsu", 4}})),
                       "",
                       "select c_tipousu from users where c_codusu=2",
                       4},
        UserChangeCase{"AdderAddsATypedUserWithItsOwnRight",
                       {"C_6"},
                       "",
                       {ChangeKind::Insert,
                        {},
                        values({{"C_CodUsu", 5}, {"C_Username", "new"}, {"C_TipoUsu", 3}, {"c_excluido", false}})},
                       "",
                       "select c_tipousu from users where c_codusu=5",
                       3},
        UserChangeCase{"LastAdministratorDeletesHimself",
                       {"admin"},
                       "insert into users (c_codusu, c_username, "
                       "c_tipousu, c_excluido) values (3, 'old', 0, true)",
                       modify(values({{"C_CodUsu", 1}}), values({{"c_excluido", true}})),
                       kLast,
                       "select c_excluido from users where c_codusu=1",
                       0},
        UserChangeCase{"LastAdministratorTakesAnotherType",
                       {"admin"},
                       "",
                       modify(values({{"C_CodUsu", 1}}), values({{"C_TipoUsu", 3}})),
                       kLast,
                       "select c_tipousu from users where c_codusu=1",
                       0},
        UserChangeCase{"LastAdministratorRemovedOutright",
                       {"admin"},
                       "",
                       {ChangeKind::Delete, values({{"C_CodUsu", 1}}), {}},
                       kLast,
                       "select count(*) from users where c_codusu=1",
                       1},
        UserChangeCase{"OneOfTwoAdministratorsDeleted",
                       {"admin"},
                       "insert into users (c_codusu, c_username, "
                       "c_tipousu, c_excluido) values (3, 'deputy', 0, false)",
                       modify(values({{"C_CodUsu", 3}}), values({{"c_excluido", true}})),
                       "",
                       "select c_excluido from users where c_codusu=3",
                       1},
        UserChangeCase{"NewUserTakesALiveNameInOtherCapitals",
                       {"admin"},
                       "",
                       {ChangeKind::Insert,
                        {},
                        values({{"C_CodUsu", 5}, {"C_Username", "CLERK"}, {"C_TipoUsu", 3}, {"c_excluido", false}})},
                       kTaken,
                       "select count(*) from users where c_codusu=5",
                       0},
        UserChangeCase{"UserRenamedToAnotherLiveName",
                       {"C_7"},
                       "",
                       modify(values({{"C_CodUsu", 2}}), values({{"C_Username", "Boss"}})),
                       kTaken,
                       "select c_username from users where c_codusu=2",
                       "clerk"},
        UserChangeCase{"NewUserTakesTheNameOfADeletedOne",
                       {"admin"},
                       "insert into users (c_codusu, c_username, "
                       "c_tipousu, c_excluido) values (6, 'gone', 3, true)",
                       {ChangeKind::Insert,
                        {},
                        values({{"C_CodUsu", 5}, {"C_Username", "Gone"}, {"C_TipoUsu", 3}, {"c_excluido", false}})},
                       "",
                       "select count(*) from users where upper(c_username)='GONE'",
                       2},
        UserChangeCase{"DeletedUserRevivedWhileHisNameIsTaken",
                       {"admin"},
                       "insert into users (c_codusu, "
                       "c_username, c_tipousu, c_excluido) values (6, 'Clerk', 3, true)",
                       modify(values({{"C_CodUsu", 6}}), values({{"c_excluido", false}})),
                       kTaken,
                       "select c_excluido from users where c_codusu=6",
                       1}),
    [](const auto& info) { return std::string(info.param.label); });

// An audit column names the connection's user, whatever the client sent.
struct StampCase
{
    const char* label;
    QStringList rights;
    // Makes one call through the clerk's connection and sends 99 wherever that call carries a
    // user.
    std::function<void(tk::remoting::SocketConnection&)> act;
    const char* stamp; // SQL answering the stored user code
};

void PrintTo(const StampCase& c, std::ostream* os) { *os << c.label; }

class StampTest : public TrustWireTest, public ::testing::WithParamInterface<StampCase>
{
};

// Part 1 and client 1 exist so that each call has a row to act on. The clerk is user 2, the code
// every stamp must hold.
TEST_P(StampTest, AuditColumnsNameTheSignedInUser)
{
    addType(3, GetParam().rights);
    exec("insert into parts (c_codpart, c_quantidade, c_excluido) values (1, 5, false)");
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (1, 'Acme', false)");
    auto clerk = signedIn("clerk");
    GetParam().act(*clerk);
    EXPECT_EQ(scalar(GetParam().stamp).toInt(), 2) << "the clerk, not user 99";
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, StampTest,
    ::testing::Values(StampCase{"StockHistory",
                                {"C_11"},
                                [](tk::remoting::SocketConnection& c) {
                                    // 99 is sent as the user, yet histpart must store 2.
                                    c.call("Registrar_historico_part", {1, 2.0, 1, QString("count"), 99});
                                },
                                "select c_codusu from histpart"},
                      StampCase{"StatusEvent",
                                {"C_3"},
                                [](tk::remoting::SocketConnection& c) {
                                    // 99 is sent as the user here too, and the event row for order
                                    // 7 must name the clerk.
                                    c.call("Registra_Status_Taskarion", {7, true, 99});
                                },
                                "select c_codusu from taskarionstatus where c_codorder=7"},
                      StampCase{"ClientDeletion",
                                {"C_32"},
                                [](tk::remoting::SocketConnection& c) {
                                    // The client puts 99 in the new values as the deleting user;
                                    // the stored column must still read 2.
                                    const Change del{ChangeKind::Modify, values({{"C_CodCli", 1}, {"C_Nome", "Acme"}}),
                                                     values({{"c_excluido", true}, {"c_codusuexcluido", 99}})};
                                    EXPECT_EQ(TrustWireTest::apply(c, "dsp_clientes", del), QString());
                                },
                                "select c_codusuexcluido from clientes where c_codcli=1"},
                      StampCase{"DeletionWithoutAStamp",
                                {"C_32"},
                                [](tk::remoting::SocketConnection& c) {
                                    // No stamp is sent at all, and the server must still write 2.
                                    const Change del{ChangeKind::Modify, values({{"C_CodCli", 1}, {"C_Nome", "Acme"}}),
                                                     values({{"c_excluido", true}})};
                                    EXPECT_EQ(TrustWireTest::apply(c, "dsp_clientes", del), QString());
                                },
                                "select c_codusuexcluido from clientes where c_codcli=1"}),
    [](const auto& info) { return std::string(info.param.label); });

// A connection that never signed in is refused, with kDenied, the records and parameters of every
// listed provider, a single-row request and four calls. Existe_Admin still answers.
TEST_F(TrustWireTest, AnUnsignedConnectionGetsNoRowsFromAnyProvider)
{
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (1, 'Acme', false)");
    auto c = connect();
    RemoteProviderAccess access(*c);
    for (const char* provider :
         {"dsp_Taskarions",   "dsp_clientes",        "dsp_status",        "dsp_categoria",    "dsp_techs",
          "dsp_items",        "dsp_suplies",         "dsp_parts",         "dsp_workservices", "dsp_serviceslist",
          "dsp_travelrate",   "dsp_users",           "dsp_r_taskarions",  "dsp_categopart",   "dsp_vendors",
          "dsp_contracts",    "dsp_r_histpart",      "dsp_tipusu",        "dsp_pcs",          "dsp_corporate",
          "dsp_r_corp_ativa", "dsp_taskarionstatus", "dsp_histclosework", "dsp_mailboxes"}) {
        EXPECT_EQ(remoteError([&] { access.getRecords(provider, -1, true); }), kDenied) << provider;
        EXPECT_EQ(remoteError([&] { access.getParams(provider); }), kDenied) << provider;
    }
    // The key goes to rowRequest as a CBOR map encoded to bytes.
    QCborMap key;
    key.insert(QStringLiteral("C_CodCli"), 1);
    EXPECT_EQ(remoteError([&] { access.rowRequest("dsp_clientes", key.toCborValue().toCbor()); }), kDenied);
    for (const char* call :
         {"Filtrar_Ordens_pelo_cliente", "Selecionar_Items_Taskarion", "Selecionar_nome_cliente", "Nome_Usuario"})
        EXPECT_EQ(remoteError([&] { c->call(call, {1}); }), kDenied) << call;
    EXPECT_TRUE(c->call("Existe_Admin", {}).toBool()) << "the sign-in dialog's calls stay open";
}

// The reports connection keeps its own sign-in, so neither the main connection's sign-in nor a
// wrong password opens it. usuario_valido with the name in other capitals and the right password
// does open it, and the client list then reads one row.
TEST_F(TrustWireTest, AReportsConnectionHandsOutClientsOnlyAfterItsOwnSignIn)
{
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (1, 'Acme', false)");
    auto main = signedIn("clerk");
    auto reports = connect(tk::iface::kRdm_Reports);
    RemoteProviderAccess access(*reports);
    const auto refusals = [&](const char* when) {
        EXPECT_EQ(remoteError([&] { access.getRecords("dts_clientes", -1, true); }), kDenied) << when;
        EXPECT_EQ(remoteError([&] { access.getParams("dts_clientes"); }), kDenied) << when;
        EXPECT_EQ(remoteError([&] { reports->call("Selecionar_Cliente", {1}); }), kDenied) << when;
        EXPECT_EQ(remoteError([&] { reports->call("Selecionar_Todos_Clientes", {}); }), kDenied) << when;
    };
    refusals("signed in on the main connection only");
    EXPECT_FALSE(reports->call("usuario_valido", {QString("clerk"), QString("wrong")}).toBool());
    refusals("after a wrong password");
    EXPECT_TRUE(reports->call("usuario_valido", {QString("CLERK"), QString("pw")}).toBool());
    // The read below follows this call and must yield exactly the one client.
    reports->call("Selecionar_Cliente", {1});
    EXPECT_EQ(readPacket(access.getRecords("dts_clientes", -1, true)).rows.size(), 1u);
}

// Without C_1 the list is refused. Once type 3 gets C_1 the same connection reads it, and its
// lower-cased field names must match in this order.
TEST_F(TrustWireTest, TheWorkOrderListNeedsItsRightAndCarriesItsDeclaredFields)
{
    auto clerk = signedIn("clerk");
    RemoteProviderAccess access(*clerk);
    EXPECT_EQ(remoteError([&] { access.getRecords("dsp_Taskarions", -1, true); }), kDenied);

    addType(3, {"C_1"});
    const Fields fields = readPacket(access.getRecords("dsp_Taskarions", -1, true)).fields;
    QStringList names;
    for (int i = 0; i < fields.count(); ++i)
        names << fields.at(i).name.toLower();
    EXPECT_EQ(names,
              (QStringList{"c_codwork", "c_datareg", "c_codcli", "c_shortdescription", "c_categoria", "c_status",
                           "c_agendado", "c_startdatetime", "c_enddatetime", "c_resptecnico", "c_prioridade",
                           "c_seqitens", "c_seqhist", "c_nome", "c_excluido", "c_dataexcluido", "c_codusuexcluido"}));
}

// After Imprimir_ordens_por_status with 4, the report provider yields the one order and no
// c_status field; its fields at positions 10 and 11 are status and tecnico.
TEST_F(TrustWireTest, TheStatusReportCarriesNoStatusCode)
{
    exec("insert into taskarions (c_codwork, c_status, c_excluido) values (1, 4, false)");
    auto boss = signedIn("boss");
    boss->call("Imprimir_ordens_por_status", {4});
    RemoteProviderAccess access(*boss);
    const tk::dataset::DataPacket packet = readPacket(access.getRecords("dsp_r_taskarions", -1, true));
    const Fields& fields = packet.fields;
    EXPECT_EQ(packet.rows.size(), 1u);
    EXPECT_LT(fields.indexOf("c_status"), 0);
    EXPECT_EQ(fields.at(10).name.toLower(), "status");
    EXPECT_EQ(fields.at(11).name.toLower(), "tecnico");
}

// The clerk's stored user row is changed between calls. Type 4, which has no rights, is denied;
// back at type 3 the insert is allowed; once the user is marked deleted it is denied again. Only
// client 8 ends up stored.
TEST_F(TrustWireTest, AUserDemotedOrDeletedWhileSignedInLosesTheRightsAtTheNextCall)
{
    addType(3, {"C_30"});
    addType(4, {});
    auto clerk = signedIn("clerk");
    const Change add{ChangeKind::Insert, {}, values({{"C_CodCli", 8}, {"C_Nome", "New"}, {"c_excluido", false}})};
    exec("update users set c_tipousu=4 where c_codusu=2");
    EXPECT_EQ(apply(*clerk, "dsp_clientes", add), kDenied);
    exec("update users set c_tipousu=3 where c_codusu=2");
    EXPECT_EQ(apply(*clerk, "dsp_clientes", add), QString());
    exec("update users set c_excluido=true where c_codusu=2");
    const Change another{ChangeKind::Insert, {}, values({{"C_CodCli", 9}, {"C_Nome", "Other"}, {"c_excluido", false}})};
    EXPECT_EQ(apply(*clerk, "dsp_clientes", another), kDenied);
    EXPECT_EQ(scalar("select count(*) from clientes").toInt(), 1) << "only the change made before the deletion";
}

} // namespace

// The supply update and its undo are refused to a type without their right and carried out for one
// that holds it; the answer of a refused call writes nothing.
struct SupplyRightCase
{
    const char* label;
    // The one right that, once given to type 3, lets the call through.
    const char* right;
    const char* method;
    QList<tk::remoting::Variant> args;
};

void PrintTo(const SupplyRightCase& c, std::ostream* os) { *os << c.label; }

class SupplyRightTest : public TrustWireTest, public ::testing::WithParamInterface<SupplyRightCase>
{
protected:
    // Part 1 holds 10 and order 7 has a line taking 2 of it; the boss calls
    // Registra_Status_Taskarion for order 7 before each case.
    void SetUp() override
    {
        TrustWireTest::SetUp();
        exec("insert into parts (c_codpart, c_quantidade, c_excluido) values (1, 10, false)");
        exec("insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_excluido) "
             "values (7, 1, 1, 1, 2, false)");
        auto boss = signedIn("boss");
        boss->call("Registra_Status_Taskarion", {7, false, 1});
    }
    // Puts the event count, the stock of part 1 and the refunded history rows into one string, so
    // comparing it before and after a refused call shows the call wrote nothing.
    static QString state()
    {
        return QStringLiteral("%1 events, stock %2, %3 returned")
            .arg(scalar("select count(*) from taskarionstatus").toInt())
            .arg(scalar("select c_quantidade from parts where c_codpart=1").toDouble())
            .arg(scalar("select count(*) from histclosework where c_refunded").toInt());
    }
};

// Type 3 first holds only C_1 and C_3, so the call is denied and the state is unchanged. Type 3 is
// then given the case's right, and the same connection's call must succeed.
TEST_P(SupplyRightTest, TheCallNeedsItsRight)
{
    const SupplyRightCase& c = GetParam();
    const QString before = state();
    addType(3, {"C_1", "C_3"});
    auto clerk = signedIn("clerk");
    EXPECT_EQ(remoteError([&] { clerk->call(c.method, c.args); }), kDenied);
    EXPECT_EQ(state(), before);

    addType(3, {QString::fromLatin1(c.right)});
    // The expected text is what remoteError answers when the call throws nothing.
    EXPECT_EQ(remoteError([&] { clerk->call(c.method, c.args); }), "no error");
}

// Status_atual_Taskarion_aberto and Registra_Status_Taskarion need C_57, and the other five calls
// need C_58.
INSTANTIATE_TEST_SUITE_P(
    Supply, SupplyRightTest,
    ::testing::Values(SupplyRightCase{"StateOfAnOrder", "C_57", "Status_atual_Taskarion_aberto", {8, 1}},
                      SupplyRightCase{"Close", "C_57", "Registra_Status_Taskarion", {7, false, 1}},
                      SupplyRightCase{"EventsOfAnOrder", "C_58", "Selecionar_taskarionstatus", {7}},
                      SupplyRightCase{"PartsOfAClose", "C_58", "Selecionar_items_atualizados_no_estoque", {7, 2}},
                      SupplyRightCase{"RowNumbers", "C_58", "Verificar_se_correto_Seqhistrefund", {7, 2}},
                      SupplyRightCase{"RefundCheck", "C_58", "Possivel_Refundar", {7, 2, 2}},
                      SupplyRightCase{"Refund", "C_58", "Refundar", {7, 2, 2}}),
    [](const auto& info) { return std::string(info.param.label); });
