// Failed sign-ins slow the next ones of their connection and of their user name, without holding
// any other client back.
#include "server/testsupport/wireserver.h"

#include "server/database/passwords.h"
#include "server/rdm/signinthrottle.h"

#include "platform/db/query.h"
#include "platform/remoting/tests/rawpeer.h"

#include <QCborArray>
#include <atomic>

using tk::remoting::Variant;
using tk::remoting::testing::RawPeer;
using tk::server::SignInFailures;
using tk::server::SignInThrottle;

namespace {

struct WaitCase
{
    const char* name;
    int failures; // of "ANA" on one connection, one after the other at time 0
    qint64 askedAtMs; // when the next sign-in comes
    bool sameConnection; // on the connection that failed, else on a new one
    const char* userAsked; // the name it tries
    // This is the expected result of waitMs in milliseconds.
    qint64 expectedWaitMs;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class SignInWait : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(SignInWait, FollowsTheFailuresOfTheConnectionAndOfTheName)
{
    const WaitCase c = GetParam();
    qint64 now = 0;
    // The clock lambda reads now by reference, so assigning now moves the throttle's time.
    SignInThrottle throttle([&] { return now; });
    // This holds the failures recorded on the failing connection; fresh below stands for a
    // connection with none.
    SignInFailures failing;
    for (int i = 0; i < c.failures; ++i)
        throttle.failed(failing, "ANA");
    now = c.askedAtMs;
    const SignInFailures fresh;
    EXPECT_EQ(throttle.waitMs(c.sameConnection ? failing : fresh, c.userAsked), c.expectedWaitMs);
}

// The cases fit a wait of 500 ms that doubles with each failure and is capped at 16000 ms, counted
// from time 0. For example, 3 failures give 2000 ms, and asking at 1500 ms leaves 500 ms; 2
// failures give 1000 ms, which has run out by 1000 ms.
INSTANTIATE_TEST_SUITE_P(SignInThrottle, SignInWait,
                         ::testing::Values(WaitCase{"OneFailureHoldsItsConnectionForAnyName", 1, 0, true, "BOB", 500},
                                           WaitCase{"OneFailureHoldsItsNameOnAnyConnection", 1, 0, false, "ANA", 500},
                                           WaitCase{"OtherNamesOnOtherConnectionsGoOn", 3, 0, false, "BOB", 0},
                                           WaitCase{"EachFailureDoublesTheWait", 4, 0, false, "ANA", 4000},
                                           WaitCase{"TheWaitStopsGrowingAtSixteenSeconds", 12, 0, true, "ANA", 16000},
                                           WaitCase{"TimePassingShortensTheWait", 3, 1500, false, "ANA", 500},
                                           WaitCase{"TheWaitRunsOut", 2, 1000, true, "ANA", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SignInThrottle, ASuccessClearsTheNameAndOldFailuresAreForgotten)
{
    qint64 now = 0;
    SignInThrottle throttle([&] { return now; });
    SignInFailures first;
    SignInFailures second;
    throttle.failed(first, "ANA");
    throttle.failed(first, "ANA");
    // The success is made on a different connection, yet it clears the name's failures.
    throttle.succeeded(second, "ANA");
    EXPECT_EQ(throttle.waitMs(SignInFailures{}, "ANA"), 0) << "the name's owner signed in";
    // The two failures stay recorded against the connection, so the wait there is 1000 ms.
    EXPECT_EQ(throttle.waitMs(first, "ANA"), 1000) << "the failing connection still waits";

    throttle.failed(first, "BOB");
    EXPECT_EQ(throttle.waitMs(first, "BOB"), 2000) << "third failure of the connection";
    // The last failure was at 0. Moving to 2000 ms plus a quarter of an hour plus 1 ms makes the
    // next failure give 500 ms, the wait of a first failure.
    now = 2000 + 15 * 60 * 1000 + 1;
    throttle.failed(first, "BOB");
    EXPECT_EQ(throttle.waitMs(first, "BOB"), 500) << "a quarter of an hour later it counts as the first again";
}

// The real server, whose sign-in clock the test moves.
class SignInDelayTest : public WireServerFixture
{
protected:
    // The test thread sets this while the server reads it through the throttle's clock, hence
    // atomic.
    std::atomic<qint64> now{0};

    QList<tk::remoting::ServerClass> servedClasses() override
    {
        // One throttle is shared by all served classes, which is why the reports test below sees a
        // wait caused on the other class.
        return tk::server::serverClasses(std::make_shared<SignInThrottle>([this] { return now.load(); }));
    }

    void addUser(int code, const QString& user, const QString& password)
    {
        // The user is written directly with a hashed password, so usuario_valido can match the
        // plain text typed later.
        const auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql("insert into users (c_codusu, c_nome, c_username, c_password, c_tipousu, c_excluido) "
                 "values (:code, 'Someone', :user, :password, 0, false)");
        q.setParam("code", code);
        q.setParam("user", user);
        q.setParam("password", tk::server::hashPassword(password));
        q.execute();
    }

    void openRaw(RawPeer& peer, const tk::iface::ServerClass& cls = tk::iface::kRdm_Taskarions)
    {
        // ASSERT in this helper returns only from openRaw, not from the test.
        ASSERT_TRUE(peer.connectTo(server.tcpPort()));
        // The class id is sent as Latin-1 text, and the server must answer "opened" before any
        // call is made.
        peer.sendOpen(QString::fromLatin1(cls.clsid.data(), qsizetype(cls.clsid.size())));
        ASSERT_EQ(peer.readMap().value(QStringLiteral("op")).toString(), "opened");
    }

    static void signIn(RawPeer& peer, qint64 id, const QString& user, const QString& password)
    {
        // The call is sent without reading the reply, so the test can check whether the reply is
        // held.
        peer.sendCall(id, "usuario_valido", QCborArray{user, password});
    }
};

TEST_F(SignInDelayTest, AHeldSignInHoldsBackNoOtherClientAndGoesOnWhenItsTimeComes)
{
    addUser(1, "ana", "Secret1");
    addUser(2, "bob", "Secret2");
    RawPeer guesser;
    openRaw(guesser);
    signIn(guesser, 1, "ana", "guess1");
    ASSERT_EQ(guesser.readMap().value(QStringLiteral("value")), QCborValue(false)) << "a first try is not held";
    // One failure of "ana" on this connection holds this try for 500 ms.
    signIn(guesser, 2, "ana", "guess2");

    auto other = connect();
    // Another client signs in and makes a second call while the guesser's reply is held.
    EXPECT_EQ(other->call("usuario_valido", {QString("bob"), QString("Secret2")}), Variant(true));
    EXPECT_EQ(other->call("Existe_Admin"), Variant(true));
    // The throttle's clock stays at 0, so 300 ms of real waiting does not end the hold.
    EXPECT_TRUE(guesser.readMap(300).isEmpty()) << "the guesser's second try waits";

    // Moving the clock to 500 ms releases the reply to request 2.
    now = 500;
    const QCborMap second = guesser.readMap();
    EXPECT_EQ(second.value(QStringLiteral("id")).toInteger(), 2);
    EXPECT_EQ(second.value(QStringLiteral("value")), QCborValue(false));

    RawPeer owner;
    openRaw(owner);
    // Two failures now double the wait to 1000 ms from 500, so both tries below stay held until
    // 1500.
    signIn(owner, 1, "ANA", "Secret1");
    signIn(guesser, 3, "bob", "Secret2");
    EXPECT_TRUE(owner.readMap(300).isEmpty()) << "any try of the guessed name waits, the second failure doubled it";
    EXPECT_TRUE(guesser.readMap(100).isEmpty()) << "the guesser waits whatever name it tries";

    now = 1500;
    EXPECT_EQ(owner.readMap().value(QStringLiteral("value")), QCborValue(true));
    // The correct password is accepted once the wait ends.
    EXPECT_EQ(guesser.readMap().value(QStringLiteral("value")), QCborValue(true)) << "tries stay unlimited";
}

TEST_F(SignInDelayTest, TheReportsConnectionSharesTheWaitOfAGuessedName)
{
    addUser(1, "ana", "Secret1");
    RawPeer guesser;
    openRaw(guesser);
    signIn(guesser, 1, "ana", "guess1");
    ASSERT_EQ(guesser.readMap().value(QStringLiteral("value")), QCborValue(false));

    RawPeer reports;
    // The reports class shares the same throttle as kRdm_Taskarions.
    openRaw(reports, tk::iface::kRdm_Reports);
    signIn(reports, 1, "ana", "guess2");
    EXPECT_TRUE(reports.readMap(300).isEmpty()) << "the name's failure holds its sign-in on the other object too";
    now = 500;
    EXPECT_EQ(reports.readMap().value(QStringLiteral("value")), QCborValue(false));
    signIn(reports, 2, "ana", "Secret1");
    // The reports connection's own failure and the name's second failure give 1000 ms from 500, so
    // the reply comes at 1500.
    EXPECT_TRUE(reports.readMap(300).isEmpty()) << "the reports connection's own failure doubled the wait";
    now = 1500;
    EXPECT_EQ(reports.readMap().value(QStringLiteral("value")), QCborValue(true));
}

} // namespace
