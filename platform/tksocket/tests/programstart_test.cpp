/*
 * Checks how TkSocket starts the counter's server program when no program answers on its local
 * socket. Each test leaves serverListens uncalled and picks with setOnStart what the fixture's
 * program starter does. It then reads the starts the starter recorded, checking their count,
 * arguments and folder, or checks the RemoteError the open fails with.
 */
#include "platform/tksocket/tests/tksocketfixture.h"

#include <QFileInfo>
#include <thread>

using namespace tk::remoting;
using namespace tk::tksocket::testing;

namespace {

class ProgramStart : public TkSocketTest
{
};

TEST_F(ProgramStart, ProgramIsStartedWithTheActivationSwitchWhenNobodyAnswers)
{
    // No serverListens here, so nothing answers; the default OnStart::ServerListens makes the
    // objects listen while the program is being started.
    auto c = client();
    c->open();
    EXPECT_EQ(c->call("Increment"), Variant(1));
    const QList<Start> s = starts();
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].program, program);
    // The only start carries just the activation switch /automation.
    EXPECT_EQ(s[0].arguments, QStringList{"/automation"});
    EXPECT_EQ(s[0].folder, QFileInfo(program).absolutePath());
}

TEST_F(ProgramStart, BurstOfConnectionsStartsTheProgramOnce)
{
    // The program listens 300 ms after its start, so all four opens arrive while it is still
    // starting.
    setOnStart(OnStart::ServerListensLater);
    std::vector<std::thread> clients;
    std::atomic<int> served{0};
    for (int i = 0; i < 4; ++i)
        clients.emplace_back([&] {
            auto c = client();
            c->open();
            if (c->call("Increment") == Variant(1))
                ++served;
        });
    for (auto& t : clients)
        t.join();
    EXPECT_EQ(served, 4);
    // However many opens wait at once, the program is started a single time.
    EXPECT_EQ(starts().size(), 1);
}

TEST_F(ProgramStart, ProgramThatNeverAnswersFailsTheOpenAtTheTimeLimit)
{
    setOnStart(OnStart::NothingAnswers);
    setStartTimeout(300);
    auto c = client();
    const RemoteError e = remoteErrorOf([&] { c->open(); });
    EXPECT_EQ(e.code(), hresult::ServerExecFailure);
    // A timeout of 300 ms is written as 0.3 seconds in the message.
    EXPECT_EQ(e.message(), "The server program " + program + " did not answer within 0.3 seconds");
    EXPECT_FALSE(c->isConnected());
}

TEST_F(ProgramStart, ProgramThatCannotStartFailsTheOpen)
{
    setOnStart(OnStart::StartFails);
    auto c = client();
    const RemoteError e = remoteErrorOf([&] { c->open(); });
    EXPECT_EQ(e.code(), hresult::ServerExecFailure);
    // The starter returned false, so the open fails at once with the program named.
    EXPECT_EQ(e.message(), "Could not start the server program " + program);
}

} // namespace
