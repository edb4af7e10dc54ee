/*
 * Tests the server's counter methods, which hand out the next number for an entity, an order's
 * lines, an item's supplies and services, and a user's mailboxes, by reading and raising a stored
 * counter. Each test seeds the counter tables with exec, calls a method on a connection from
 * RdmFixture, and checks both the returned number and what scalar reads back afterwards. The first
 * test checks that a connection without a sign-in is refused and changes nothing. The last test
 * runs four connections at once to check that no key is handed out twice.
 */
#include "rdmfixture.h"

#include <QSet>
#include <functional>
#include <mutex>
#include <thread>

using namespace tk::server;

namespace {

class KeysTest : public RdmFixture
{
protected:
    // Keys go to signed-in connections only.
    static std::unique_ptr<TRdm_Taskarions> signedInConnection()
    {
        auto rdm = newConnection();
        RdmTestAccess::signIn(*rdm, 1, 0);
        return rdm;
    }
};

TEST_F(KeysTest, AConnectionNobodySignedInOnMovesNoCounter)
{
    auto rdm = newConnection();
    exec(*rdm, "update cfgs set c_chave=41 where c_entidade='CLIENTES'");
    exec(*rdm, "insert into taskarions (c_codwork, c_seqitens) values (10, 3)");
    exec(*rdm, "insert into items (c_codorder, c_seqitem, c_newseqsuplies, c_newseqservice) values (10, 1, 4, 5)");
    const std::function<void()> calls[] = {
        [&] { rdm->Nova_Chave("clientes"); }, [&] { rdm->Nova_SeqItem(10); },      [&] { rdm->Nova_SeqSuplie(10, 1); },
        [&] { rdm->Nova_SeqServico(10, 1); }, [&] { rdm->Nova_Chave_MailBox(7); },
    };
    // Every call goes through runMethod, the path that checks the sign-in, and each must throw
    // AccessDenied before it touches a counter.
    for (const auto& call : calls)
        EXPECT_THROW(rdm->runMethod(call), AccessDenied);
    // Each seeded value reads back unchanged: for example, the CLIENTES counter stays 41 rather
    // than becoming 42.
    EXPECT_EQ(scalar(*rdm, "select c_chave from cfgs where c_entidade='CLIENTES'").toInt(), 41);
    EXPECT_EQ(scalar(*rdm, "select c_seqitens from taskarions").toInt(), 3);
    EXPECT_EQ(scalar(*rdm, "select c_newseqsuplies || '/' || c_newseqservice from items").toString(), "4/5");
    EXPECT_EQ(scalar(*rdm, "select count(*) from keymailbox").toInt(), 0);
}

TEST_F(KeysTest, EntityNamesInAnyCaseShareOneCounter)
{
    auto rdm = signedInConnection();
    exec(*rdm, "update cfgs set c_chave=41 where c_entidade='CLIENTES'");
    // The stored name is upper case, yet all three spellings advance the same row, so 41 becomes
    // 42, then 43, then 44.
    EXPECT_EQ(rdm->Nova_Chave("clientes"), 42);
    EXPECT_EQ(rdm->Nova_Chave("Clientes"), 43);
    EXPECT_EQ(rdm->Nova_Chave("CLIENTES"), 44);
    EXPECT_EQ(scalar(*rdm, "select c_chave from cfgs where c_entidade='CLIENTES'").toInt(), 44);
}

TEST_F(KeysTest, AnEntityWithoutItsRowAnswersOneAndStoresNothing)
{
    auto rdm = signedInConnection();
    const int before = scalar(*rdm, "select count(*) from cfgs").toInt();
    // A name with no counter row answers 1 on every call and adds no row, so repeated calls never
    // count up.
    EXPECT_EQ(rdm->Nova_Chave("NOSUCH"), 1);
    EXPECT_EQ(rdm->Nova_Chave("NOSUCH"), 1);
    EXPECT_EQ(rdm->Nova_Chave(QString::fromUtf8("clientés")), 1) << "only a-z are upper-cased";
    EXPECT_EQ(scalar(*rdm, "select count(*) from cfgs").toInt(), before);
}

TEST_F(KeysTest, LineCountersFollowTheirOrderAndItem)
{
    auto rdm = signedInConnection();
    exec(*rdm, "insert into taskarions (c_codwork, c_seqitens) values (10, null)");
    exec(*rdm, "insert into items (c_codorder, c_seqitem, c_newseqsuplies, c_newseqservice) values (10, 1, 4, null)");
    exec(*rdm, "insert into items (c_codorder, c_seqitem) values (10, 2)");
    // Order 10's null line counter reads as 0, so the first line is 1 and the second is 2; order
    // 11 has no row and answers 1 without a row being written.
    EXPECT_EQ(rdm->Nova_SeqItem(10), 1) << "a stored null counts as 0";
    EXPECT_EQ(rdm->Nova_SeqItem(10), 2);
    EXPECT_EQ(rdm->Nova_SeqItem(11), 1) << "no such order";
    // Item 1's supplies counter goes from 4 to 5 and its null service counter gives 1; item 2,
    // inserted with neither counter, gets supplies 1 and stores it.
    EXPECT_EQ(rdm->Nova_SeqSuplie(10, 1), 5);
    EXPECT_EQ(rdm->Nova_SeqServico(10, 1), 1);
    EXPECT_EQ(rdm->Nova_SeqSuplie(10, 2), 1);
    EXPECT_EQ(scalar(*rdm, "select c_newseqsuplies from items where c_seqitem=2").toInt(), 1);
    EXPECT_EQ(scalar(*rdm, "select c_seqitens from taskarions").toInt(), 2);
}

TEST_F(KeysTest, AUsersFirstMailboxIsOne)
{
    auto rdm = signedInConnection();
    // A user without a keymailbox row gets 1, and a row holding 1 is written, unlike Nova_Chave,
    // which stores nothing for a missing entity.
    EXPECT_EQ(rdm->Nova_Chave_MailBox(7), 1);
    EXPECT_EQ(scalar(*rdm, "select c_codmailbox from keymailbox where c_codusu=7").toInt(), 1);
    EXPECT_EQ(rdm->Nova_Chave_MailBox(7), 2);
    EXPECT_EQ(rdm->Nova_Chave_MailBox(8), 1);
}

TEST_F(KeysTest, ConnectionsAskingAtOnceNeverShareAKey)
{
    newConnection(); // creates the database before the threads race for it
    constexpr int threads = 4, perThread = 250;
    std::mutex lock;
    QList<int> keys;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            auto rdm = signedInConnection();
            QList<int> mine;
            for (int i = 0; i < perThread; ++i)
                mine << rdm->runMethod([&] { return rdm->Nova_Chave("taskarions"); });
            std::lock_guard guard(lock);
            keys << mine;
        });
    for (auto& w : workers)
        w.join();
    // All 1000 keys differ and the largest is 1000, so none was repeated or skipped; this relies
    // on a counter row for taskarions, since a missing row would answer 1 every time.
    EXPECT_EQ(QSet<int>(keys.begin(), keys.end()).size(), threads * perThread);
    EXPECT_EQ(*std::max_element(keys.begin(), keys.end()), threads * perThread);
}

} // namespace
