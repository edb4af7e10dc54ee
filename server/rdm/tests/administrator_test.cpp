/*
 * Tests the dialog that creates the first administrator: how the account is stored, that a live
 * administrator blocks a second one, that a failed insert uses no key and signs nobody in, and
 * that two attempts at once make one administrator. The fixture's helpers read the USERS key
 * counter in cfgs and the count of users, so each test can show whether a key or a row was used
 * up.
 */
#include "userfixture.h"

#include <atomic>
#include <thread>

using namespace tk::server;

namespace {

class AdministratorTest : public UserFixture
{
protected:
    int usersKey() { return scalar(*rdm, "select c_chave from cfgs where c_entidade='USERS'").toInt(); }
    int userCount() { return scalar(*rdm, "select count(*) from users").toInt(); }
};

TEST_F(AdministratorTest, TheFirstAdministratorIsStoredHashedAndWorksAsUserZero)
{
    // With the counter at 6, the new user must get code 7 and the counter must be left at 7.
    exec(*rdm, "update cfgs set c_chave=6 where c_entidade='USERS'");
    const int code = rdm->runMethod([&] { return rdm->Administrador_cadastrado_ok("Root Person", "Root", "Pass1"); });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(usersKey(), 7);
    EXPECT_EQ(scalar(*rdm, "select c_nome from users where c_codusu=7").toString(), "Root Person");
    EXPECT_EQ(scalar(*rdm, "select c_username from users where c_codusu=7").toString(), "Root");
    EXPECT_EQ(scalar(*rdm, "select c_tipousu from users where c_codusu=7").toInt(), 0);
    EXPECT_EQ(scalar(*rdm, "select c_excluido from users where c_codusu=7").toBool(), false);
    const QString stored = scalar(*rdm, "select c_password from users where c_codusu=7").toString();
    EXPECT_TRUE(isPasswordHash(stored)) << "stored: " << stored.toStdString();
    EXPECT_FALSE(stored.contains("Pass1", Qt::CaseInsensitive));

    // The creating connection is signed in as code 0 of type 0, not as the stored code 7; a second
    // connection signing in with the name and password in other letter case must reach the stored
    // code 7.
    EXPECT_TRUE(rdm->signedIn().signedIn);
    EXPECT_EQ(rdm->signedIn().codUsu, 0);
    EXPECT_EQ(rdm->signedIn().tipoUsu, 0);
    EXPECT_TRUE(rdm->Existe_Admin());

    auto other = newConnection();
    signIn(*other, "ROOT", "pASS1");
    EXPECT_EQ(other->signedIn().codUsu, 7);
}

TEST_F(AdministratorTest, OnceALiveAdministratorExistsAnotherIsRefusedAndNothingIsWritten)
{
    rdm->runMethod([&] { return rdm->Administrador_cadastrado_ok("First", "first", "pw"); });
    const int key = usersKey(), count = userCount();

    auto intruder = newConnection();
    try {
        intruder->runMethod([&] { return intruder->Administrador_cadastrado_ok("Second", "second", "pw"); });
        FAIL() << "a second first administrator was accepted";
    } catch (const AccessDenied& e) {
        EXPECT_STREQ(e.what(), "Access denied! Contact administrator");
    }
    // The refusal comes before a key is drawn, so the counter and the user count are unchanged.
    EXPECT_EQ(usersKey(), key) << "no key used up";
    EXPECT_EQ(userCount(), count);
    EXPECT_FALSE(intruder->signedIn().signedIn) << "a refused call signs nobody in";
}

TEST_F(AdministratorTest, ADeletedAdministratorLeavesRoomForANewOne)
{
    // This administrator is marked deleted, so it does not count as a live one.
    addUser(50, "old", "pw", 0, true);
    EXPECT_NO_THROW(rdm->runMethod([&] { return rdm->Administrador_cadastrado_ok("New", "new", "pw"); }));
    EXPECT_TRUE(rdm->Existe_Admin());
}

TEST_F(AdministratorTest, AFailedInsertUsesNoKeyAndSignsNobodyIn)
{
    // With the counter at 4, the next key 5 collides with the clerk added below, so the insert
    // fails; the counter must stay 4, only the clerk remains, and nobody is signed in.
    exec(*rdm, "update cfgs set c_chave=4 where c_entidade='USERS'");
    addUser(5, "clerk", QVariant(), 2); // the next key is taken already
    EXPECT_THROW(rdm->runMethod([&] { return rdm->Administrador_cadastrado_ok("New", "new", "pw"); }), tk::db::DbError);
    EXPECT_EQ(usersKey(), 4);
    EXPECT_EQ(userCount(), 1);
    EXPECT_FALSE(rdm->signedIn().signedIn);
}

// Two threads, each with its own connection, run the dialog at once; exactly one must succeed, the
// other gets AccessDenied, and one user of type 0 is left.
TEST_F(AdministratorTest, TwoFirstAdministratorDialogsAtOnceMakeOneAdministrator)
{
    std::atomic<int> made = 0, refused = 0;
    auto create = [&](const char* user) {
        auto rdm = newConnection();
        try {
            rdm->runMethod([&] { return rdm->Administrador_cadastrado_ok(user, user, "pw"); });
            ++made;
        } catch (const AccessDenied&) {
            ++refused;
        }
    };
    std::thread a(create, "a"), b(create, "b");
    a.join();
    b.join();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(scalar(*rdm, "select count(*) from users where c_tipousu=0").toInt(), 1);
}

} // namespace
