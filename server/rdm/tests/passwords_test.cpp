/*
 * Tests the password handling: the one-off upgrade that hashes passwords stored in the clear,
 * hashing and checking single values, and what the users provider sends out and stores. The
 * upgrade tests seed rows with exec and then sign in through UserFixture to show that the hashes
 * work.
 */
#include "userfixture.h"

using namespace tk::server;

namespace {

using PasswordsTest = UserFixture;

TEST_F(PasswordsTest, TheUpgradeLeavesNoPasswordInTheClear)
{
    exec(*rdm,
         "insert into users (c_codusu, c_username, c_password, c_excluido) values "
         "(1, 'ana', 'abc', false), (2, 'bob', '', false), (3, 'carl', null, false), "
         "(5, 'eve', 'Mixed', true)");
    // Dan is added through addUser, so his password is already stored hashed before the upgrade
    // runs.
    addUser(4, "dan", "keep", 2);
    const QString danBefore = scalar(*rdm, "select c_password from users where c_codusu=4").toString();

    // Three rows are hashed: ana, bob with his empty password, and eve even though she is flagged
    // deleted; carl's null and dan's hash are skipped.
    EXPECT_EQ(hashPlainPasswords(rdm->session()), 3);
    EXPECT_EQ(scalar(*rdm,
                     "select count(*) from users where c_password is not null "
                     "and c_password not like '$argon2id$%'")
                  .toInt(),
              0);
    EXPECT_TRUE(scalar(*rdm, "select c_password from users where c_codusu=3").isNull()) << "null stays null";
    EXPECT_EQ(scalar(*rdm, "select c_password from users where c_codusu=4").toString(), danBefore)
        << "a hash is not hashed again";

    // The name and password differ from the stored ones only in the case of the letters a to z,
    // and the sign-in still succeeds.
    signIn(*rdm, "ANA", "ABC");
    signIn(*rdm, "bob", "");
    EXPECT_FALSE(rdm->runMethod([&] { return rdm->usuario_valido("carl", ""); })) << "no password, no sign-in";

    EXPECT_EQ(hashPlainPasswords(rdm->session()), 0) << "a second run finds nothing to do";
}

TEST_F(PasswordsTest, AFailingUpgradeHashesNothing)
{
    exec(*rdm, "insert into users (c_codusu, c_username, c_password) values (1, 'ana', 'abc'), (2, 'bob', 'xyz')");
    // A trigger stands for a write that fails half-way.
    exec(*rdm,
         "create trigger refuse before update on users when new.c_codusu=2 "
         "begin select raise(abort, 'refused'); end");
    // The trigger aborts the update of user 2, and ana's row still holds its clear value, so the
    // upgrade writes either all rows or none.
    EXPECT_THROW(hashPlainPasswords(rdm->session()), tk::db::DbError);
    EXPECT_EQ(scalar(*rdm, "select c_password from users where c_codusu=1").toString(), "abc");
}

TEST(PasswordValues, AHashMatchesItsPasswordInAnyCaseOfAToZ)
{
    const QString stored = hashPassword("Secret-ç1");
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_NE(hashPassword("Secret-ç1"), stored) << "every hash has its own salt";
    EXPECT_TRUE(verifyPassword(stored, "SECRET-ç1"));
    EXPECT_TRUE(verifyPassword(stored, "secret-ç1"));
    // Case is folded only for the letters a to z, so ç and Ç stay different.
    EXPECT_FALSE(verifyPassword(stored, "SECRET-Ç1"));
    EXPECT_FALSE(verifyPassword(stored, "Secret-ç"));
    EXPECT_FALSE(verifyPassword("Secret-ç1", "Secret-ç1")) << "a value in the clear is no hash";
    EXPECT_FALSE(verifyPassword("", ""));
}

TEST(PasswordValues, TheUsersProviderNeverSendsAPasswordAndKeepsItUnlessANewOneComes)
{
    const QString stored = hashPassword("old");
    EXPECT_EQ(outgoingPassword().toString(), "");
    // The empty string sent out for every password keeps the stored hash when the row comes back
    // unchanged, and a null or nullptr value does the same.
    EXPECT_EQ(passwordToStore(outgoingPassword(), stored), QVariant(stored))
        << "a row sent back as fetched keeps its password";
    EXPECT_EQ(passwordToStore(QVariant(), stored), QVariant(stored));
    EXPECT_EQ(passwordToStore(QVariant::fromValue(nullptr), stored), QVariant(stored));
    EXPECT_TRUE(passwordToStore(QString(""), QVariant()).isNull()) << "a new user without a password gets none";

    const QVariant changed = passwordToStore(QString("New1"), stored);
    EXPECT_TRUE(isPasswordHash(changed.toString()));
    EXPECT_TRUE(verifyPassword(changed.toString(), "NEW1"));
    EXPECT_FALSE(verifyPassword(changed.toString(), "old"));
}

} // namespace
