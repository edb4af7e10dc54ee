/*
 * Tests the general data module TDtm_geral against the fixture's server, through its main and
 * reports connections. The tests cover how HostIp picks each connection's address or host and
 * which server object each connection asks for. They also cover what an unreachable server shows
 * and starts, how datasets reconnect and run the sign-in step set by setSignInAgain, and how calls
 * carry server errors and argument kinds. Every test sets the registry and socket port before it
 * builds a fresh TDtm_geral, whose connections are already open or failed when construction
 * returns. messages records the boxes shown and recording records the programs started.
 */
#include "client/connection/dtm_geral.h"

#include "client/testsupport/clientfixture.h"
#include "client/testsupport/storedusers.h"

#include "platform/dataset/clientdataset.h"
#include "platform/db/query.h"
#include "platform/db/valuecodec.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/socketconnection.h"

#include <QTest>

using tk::client::TDtm_geral;
using tk::ui::MessageStyle;
using tk::ui::MessageType;

namespace {

class DtmGeralTest : public ClientFixture
{
protected:
    // The warning of one failed connection, naming the configured host.
    static QString connectionWarning(const QString& host)
    {
        // QChar(13) is a carriage return that puts the advice on a second line. The host is the
        // HostIp value as the test set it, so for an empty value the warning names no host.
        return "Error on conect to server: " + host + QChar(13) + "Check the server name and restart the application!";
    }
};

struct LocalHostCase
{
    const char* name;
    bool writeValue;
    const char* hostIp;
    friend void PrintTo(const LocalHostCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

class ThisComputerHost : public DtmGeralTest, public ::testing::WithParamInterface<LocalHostCase>
{
};

TEST_P(ThisComputerHost, BothConnectionsGoToTheLoopbackAddressWithoutAWarning)
{
    if (GetParam().writeValue)
        setSetting("HostIp", GetParam().hostIp);
    TDtm_geral geral;
    for (auto* c : {&geral.sck_taskarion(), &geral.sck_Reports()}) {
        EXPECT_TRUE(c->isConnected());
        EXPECT_EQ(c->address(), "127.0.0.1");
        EXPECT_EQ(c->host(), "");
    }
    EXPECT_TRUE(messages.boxes().isEmpty());
    EXPECT_TRUE(recording.starts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, ThisComputerHost,
                         ::testing::Values(LocalHostCase{"Missing", false, ""}, LocalHostCase{"Empty", true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

class NamedHost : public DtmGeralTest, public ::testing::WithParamInterface<LocalHostCase>
{
};

// A name becomes the connection's host and leaves its address empty. TypedWithBlanks shows the
// value is trimmed, because the connection reports plain localhost.
TEST_P(NamedHost, AHostNameReplacesTheAddressOnBothConnections)
{
    setSetting("HostIp", GetParam().hostIp);
    TDtm_geral geral;
    for (auto* c : {&geral.sck_taskarion(), &geral.sck_Reports()}) {
        EXPECT_TRUE(c->isConnected());
        EXPECT_EQ(c->host(), "localhost");
        EXPECT_EQ(c->address(), "");
    }
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(, NamedHost,
                         ::testing::Values(LocalHostCase{"AsTyped", true, "localhost"},
                                           LocalHostCase{"TypedWithBlanks", true, "  localhost \t"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each connection carries the clsid of its own interface and its own server name. Existe_Admin is
// false on an empty user store. After Administrador_cadastrado_ok creates the first administrator,
// a method only the reports object has succeeds, so that sign-in reached the reports connection
// too.
TEST_F(DtmGeralTest, EachConnectionAsksForItsOwnServerObject)
{
    TDtm_geral geral;
    EXPECT_EQ(geral.sck_taskarion().serverGuid(), QString::fromLatin1(tk::iface::kRdm_Taskarions.clsid.data()));
    EXPECT_EQ(geral.sck_Reports().serverGuid(), QString::fromLatin1(tk::iface::kRdm_Reports.clsid.data()));
    EXPECT_EQ(geral.sck_taskarion().serverName(), "TaskarionServer.Rdm_Taskarions");
    EXPECT_EQ(geral.sck_Reports().serverName(), "TaskarionServer.Rdm_Reports");
    EXPECT_FALSE(geral.Existe_Admin());
    // Only the reports object knows this method, once the first administrator has signed both in.
    geral.Administrador_cadastrado_ok("Admin", "admin", "pw");
    EXPECT_NO_THROW(geral.sck_Reports().call("Selecionar_Todos_Clientes"));
}

struct UnreachableCase
{
    const char* name;
    const char* hostIp;
    friend void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

class UnreachableServer : public DtmGeralTest, public ::testing::WithParamInterface<UnreachableCase>
{
};

// The dead port makes the connection fail whatever HostIp is, including a host that does not
// resolve. Each of the two connections shows its own themed OK warning and starts the connection
// tool from the install folder. So two identical boxes and two identical starts are expected, and
// neither connection ends open.
TEST_P(UnreachableServer, WarnsAndStartsTheConnectionToolOncePerConnection)
{
    setSetting("HostIp", GetParam().hostIp);
    setSocketPort(deadPort());
    TDtm_geral geral;

    const QString warning = connectionWarning(GetParam().hostIp);
    ASSERT_EQ(messages.boxes().size(), 2) << messages.texts().join(" | ").toStdString();
    for (const auto& box : messages.boxes()) {
        EXPECT_EQ(box.style, MessageStyle::Themed);
        EXPECT_EQ(box.type, MessageType::Warning);
        EXPECT_EQ(box.buttons, tk::ui::MessageButtons::Ok);
        EXPECT_EQ(box.text, warning);
    }
    const tk::shell::ProgramStart tool{installPath("TkConnection"), {}, install.path() + "/"};
    EXPECT_EQ(recording.starts(), (QList<tk::shell::ProgramStart>{tool, tool}));
    EXPECT_FALSE(geral.sck_taskarion().isConnected());
    EXPECT_FALSE(geral.sck_Reports().isConnected());
}

INSTANTIATE_TEST_SUITE_P(, UnreachableServer,
                         ::testing::Values(UnreachableCase{"ThisComputer", ""},
                                           UnreachableCase{"NamedAddress", "127.0.0.1"},
                                           UnreachableCase{"HostThatDoesNotResolve", "no-such-host.invalid"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The module is built while the port is dead, then the port is pointed at the live server. A plain
// call on the closed connection throws RemoteError and leaves it closed. Opening a dataset through
// taskarionProviders reconnects and runs the sign-in step once, after which the main connection
// answers signed in.
TEST_F(DtmGeralTest, AFailedConnectionFailsItsCallsButADataSetOpenConnectsAgain)
{
    setSocketPort(deadPort());
    TDtm_geral geral;
    messages.clear();
    setSocketPort(server.tcpPort());

    EXPECT_THROW(geral.Existe_Admin(), tk::remoting::RemoteError) << "a server call does not reconnect";
    EXPECT_FALSE(geral.sck_taskarion().isConnected());

    int signIns = 0;
    geral.setSignInAgain([&] {
        ++signIns;
        geral.Administrador_cadastrado_ok("Admin", "admin", "pw");
    });
    tk::dataset::ClientDataSet status;
    status.setProvider(&geral.taskarionProviders(), "dsp_status");
    status.open();
    EXPECT_TRUE(geral.sck_taskarion().isConnected());
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(geral.Existe_Admin());
    EXPECT_TRUE(messages.boxes().isEmpty());
}

// While the connection stays open, opening a dataset runs no sign-in step. After close, a step
// that throws makes open throw that same exception and leaves the dataset inactive. The next open
// runs the step again and fetches the one status row, giving two recorded sign-ins.
TEST_F(DtmGeralTest, AConnectionOpenedAgainSignsInBeforeItFetchesAndACancelFetchesNothing)
{
    exec("insert into status (c_codstatus, c_nome, c_excluido) values (1, 'Open', false)");
    TDtm_geral geral;
    geral.Administrador_cadastrado_ok("Admin", "admin", "pw");
    bool cancel = true;
    QStringList steps;
    geral.setSignInAgain([&] {
        steps << "sign-in";
        if (cancel)
            throw std::runtime_error("cancelled");
        ASSERT_TRUE(geral.usuario_valido("admin", "pw"));
    });
    tk::dataset::ClientDataSet status;
    status.setProvider(&geral.taskarionProviders(), "dsp_status");
    status.open();
    EXPECT_TRUE(steps.isEmpty()) << "a connection that stayed open keeps its session";

    // The connection is lost; the server object a new one reaches has nobody signed in.
    geral.sck_taskarion().close();
    status.close();
    EXPECT_THROW(status.open(), std::runtime_error);
    EXPECT_FALSE(status.isActive());
    cancel = false;
    status.open();
    EXPECT_EQ(steps, (QStringList{"sign-in", "sign-in"}));
    EXPECT_EQ(status.recordCount(), 1);
}

// Before anyone signs in, the reports provider refuses with the server's access-denied text.
// Signing in on the main connection also admits the reports connection, so no step runs until that
// connection is closed. Reopening the dataset then runs the step exactly once.
TEST_F(DtmGeralTest, TheReportsConnectionSignsInWithTheMainOneAndAgainWhenOpenedAgain)
{
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (1, 'Acme', false)");
    TDtm_geral geral;
    tk::dataset::ClientDataSet clients;
    clients.setProvider(&geral.reportsProviders(), "dts_clientes");
    EXPECT_EQ(remoteError([&] { clients.open(); }), "Access denied! Contact administrator");
    geral.Administrador_cadastrado_ok("Admin", "admin", "pw");
    QStringList steps;
    geral.setSignInAgain([&] {
        steps << "sign-in";
        ASSERT_TRUE(geral.usuario_valido("admin", "pw"));
    });
    clients.open();
    EXPECT_EQ(clients.recordCount(), 1);
    EXPECT_TRUE(steps.isEmpty());

    geral.sck_Reports().close();
    clients.close();
    clients.open();
    EXPECT_EQ(steps, QStringList{"sign-in"});
    EXPECT_EQ(clients.recordCount(), 1);
}

// A server that restarted holds neither object: whichever connection a dataset opens again first, the
// user signs in on the main one, which the reports one follows.
TEST_F(DtmGeralTest, AfterARestartAReportsFetchSignsInAgainOnBothConnections)
{
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (1, 'Acme', false)");
    storedusers::addUser(1, "Admin", "admin", "pw", 0);
    TDtm_geral geral;
    ASSERT_TRUE(geral.usuario_valido("admin", "pw"));
    int signIns = 0;
    geral.setSignInAgain([&] {
        ++signIns;
        ASSERT_TRUE(geral.usuario_valido("admin", "pw"));
    });
    // The loop waits up to about two seconds, 200 times 10 ms, for the event loop to notice that
    // both connections dropped. Only then does the dataset open take the reconnect path.
    restartServer();
    for (int i = 0; i < 200 && (geral.sck_taskarion().isConnected() || geral.sck_Reports().isConnected()); ++i)
        QTest::qWait(10);

    tk::dataset::ClientDataSet clients;
    clients.setProvider(&geral.reportsProviders(), "dts_clientes");
    clients.open();
    EXPECT_EQ(clients.recordCount(), 1);
    // Reopening the reports connection ran one sign-in, which also opened and signed in the main
    // connection. So a later open of a main-connection dataset adds no further sign-in.
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(geral.sck_taskarion().isConnected());
    EXPECT_TRUE(geral.Existe_Admin()) << "the main connection is open and signed in";
    tk::dataset::ClientDataSet status;
    status.setProvider(&geral.taskarionProviders(), "dsp_status");
    status.open();
    EXPECT_EQ(signIns, 1) << "one sign-in serves both connections";
}

// The reports connection may turn out lost only when the sign-in uses it; that is no failed sign-in.
TEST_F(DtmGeralTest, ASignInSucceedsWhenTheReportsConnectionTurnsOutLost)
{
    storedusers::addUser(1, "Admin", "admin", "pw", 0);
    TDtm_geral geral;
    restartServer(); // nothing has run the event loop since: the client still takes both for open
    ASSERT_TRUE(geral.sck_Reports().isConnected());
    geral.sck_taskarion().close();
    geral.sck_taskarion().open();
    // The main connection was reopened by hand. usuario_valido still succeeds although the reports
    // connection fails beneath it, and it leaves that connection closed for a later dataset open
    // to reconnect and sign in.
    EXPECT_TRUE(geral.usuario_valido("admin", "pw"));
    EXPECT_FALSE(geral.sck_Reports().isConnected()) << "it signs in when a dataset opens it again";
}

// Server errors surface as RemoteError carrying the server's text, read here through remoteError.
// The first administrator is created with result 1, and a second one is refused. The connection
// stays open through both errors.
TEST_F(DtmGeralTest, AServerErrorReachesTheCallerWithTheServersText)
{
    TDtm_geral geral;
    EXPECT_EQ(remoteError([&] { geral.Acesso_Ok(0, "c_61"); }), "'c_61' is not a right");
    ASSERT_EQ(geral.Administrador_cadastrado_ok("Admin", "admin", "pw"), 1);
    EXPECT_EQ(remoteError([&] { geral.Administrador_cadastrado_ok("Other", "other", "pw"); }),
              "Access denied! Contact administrator");
    EXPECT_TRUE(geral.sck_taskarion().isConnected()) << "a server error keeps the connection";
}

// After the server stops, the first call fails with a message that mentions the connection to the
// server. The next call fails at once with the fixed not-open text rather than trying again.
TEST_F(DtmGeralTest, ALostServerFailsEveryLaterCallAtOnceWithAClearMessage)
{
    TDtm_geral geral;
    ASSERT_FALSE(geral.Existe_Admin());
    server.stop();
    const std::string first = remoteError([&] { geral.Existe_Admin(); });
    EXPECT_NE(first, "no error");
    EXPECT_NE(first.find("connection to the server"), std::string::npos) << first;
    EXPECT_EQ(remoteError([&] { geral.Nova_Chave("taskarions"); }), "The connection to the server is not open");
}

// Sends dates with milliseconds, Booleans, floats, integers and texts as arguments. It receives
// floats, texts, integers and a date back, and checks each on the server's tables or in the
// returned value.
TEST_F(DtmGeralTest, ArgumentsArriveWithTheirKinds)
{
    exec("insert into taskarions (c_codwork, c_datareg, c_codcli, c_excluido) values "
         "(1, '2024-03-05 00:00:00.000', 0, false), (2, '2024-03-05 23:59:59.500', 0, false), "
         "(3, '2024-03-06 00:00:00.000', 0, false)");
    exec("insert into parts (c_codpart, c_description, c_varejo, c_quantidade, c_excluido) "
         "values (7, 'Fan', 2.5, 10, false)");
    TDtm_geral geral;
    geral.Administrador_cadastrado_ok("Admin", "admin", "pw");

    // Dates keep their milliseconds: the last half second of the day is inside it.
    geral.Filtrar_Ordens_entre_Datas(tk::values::wallClock(QDate(2024, 3, 5), QTime(0, 0)),
                                     tk::values::wallClock(QDate(2024, 3, 5), QTime(23, 59, 59, 999)));
    tk::dataset::ClientDataSet orders;
    orders.setProvider(&geral.taskarionProviders(), "dsp_Taskarions");
    orders.open();
    EXPECT_EQ(orders.recordCount(), 2);

    // The Boolean true is stored as 1 in c_aberta. Adding 1.25 to the stock of 10 gives 11.25, so
    // the float arrives without rounding.
    geral.Registra_Status_Taskarion(2, true, 0);
    EXPECT_EQ(scalar("select c_aberta from taskarionstatus where c_codorder=2").toInt(), 1);
    geral.Aumentar_estoque(1.25, 7);
    EXPECT_DOUBLE_EQ(scalar("select c_quantidade from parts where c_codpart=7").toDouble(), 11.25);
    EXPECT_DOUBLE_EQ(geral.Selecionar_valor_produto(7), 2.5);
    EXPECT_EQ(geral.Selecionar_descricao_produto(7), "Fan");
    // The key comes from a counter per entity. Asking again with the upper-cased name returns key
    // + 1, so both spellings share one counter.
    const int key = geral.Nova_Chave("taskarions");
    EXPECT_EQ(geral.Nova_Chave("TASKARIONS"), key + 1) << "entity names are upper-cased on the server";
    // The server's clock must be within 60 seconds of the client's wall clock.
    const QDateTime now = geral.Seleciona_DataHora_servidor();
    EXPECT_LE(qAbs(now.msecsTo(tk::values::currentWallClock())), 60'000);
}

} // namespace
