/*
 * Checks that every user look-up and sign-in skips users marked deleted, and that names are
 * compared without regard to letter case.
 */
#include "userfixture.h"

#include <thread>

using namespace tk::server;

namespace {

using UsersTest = UserFixture;

TEST_F(UsersTest, ADeletedUserDropsOutOfEveryUserLookUp)
{
    addUser(5, "Ana", "pw", 0, false, "Ana Lima");
    EXPECT_EQ(rdm->CodUsu("ANA"), 5);
    EXPECT_EQ(rdm->Nome_Usuario(5), "Ana Lima");
    EXPECT_TRUE(rdm->Existe_Usuario("ana"));
    // Code 9 is not Ana's, so her name counts as held by another user.
    EXPECT_TRUE(rdm->Existe_Usuario_alterando("ana", 9));
    EXPECT_TRUE(rdm->Existe_Admin());

    // After the row is marked deleted, the same look-ups are asked again on a new connection and
    // each answers zero, empty or false.
    exec(*rdm, "update users set c_excluido=true where c_codusu=5");
    auto fresh = newConnection();
    EXPECT_FALSE(fresh->runMethod([&] { return fresh->usuario_valido("ana", "pw"); }));
    EXPECT_EQ(fresh->CodUsu("ANA"), 0);
    EXPECT_EQ(fresh->Nome_Usuario(5), "");
    EXPECT_EQ(fresh->Tipo_Usu(5), 0);
    EXPECT_FALSE(fresh->Existe_Usuario("ana")) << "a deleted user's name is free again";
    EXPECT_FALSE(fresh->Existe_Usuario_alterando("ana", 9));
    EXPECT_FALSE(fresh->Existe_Admin()) << "a deleted administrator is no administrator";
}

TEST_F(UsersTest, ATypeIsReadForLiveUsersOnly)
{
    addUser(5, "ana", "pw", 3);
    // Bob is deleted, so his type reads as 0, the same as for code 99, which has no row.
    addUser(6, "bob", "pw", 4, true);
    EXPECT_EQ(rdm->Tipo_Usu(5), 3);
    EXPECT_EQ(rdm->Tipo_Usu(6), 0);
    EXPECT_EQ(rdm->Tipo_Usu(99), 0);
    EXPECT_EQ(rdm->CodUsu(""), 0) << "an empty name belongs to no one";
    EXPECT_FALSE(rdm->Existe_Usuario(""));
    EXPECT_FALSE(rdm->Existe_Admin()) << "only type 0 is the administrator type";
}

TEST_F(UsersTest, ANameIsTakenOnlyByAnotherLiveUser)
{
    addUser(1, "ana", QVariant(), 2);
    addUser(2, "Bob", QVariant(), 2);
    addUser(3, "carl", QVariant(), 2, true);
    // Each case asks whether the name is held by a live user other than the given code.
    const struct
    {
        const char* name;
        int code;
        bool taken;
    } cases[] = {
        {"ANA", 1, false}, // the user's own name, own code
        {"ana", 2, true}, // another user's code
        {"Ana", 99, true}, // a new user
        {"bob", 1, true},   {"carl", 1, false}, // only a deleted user has it
        {"dora", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rdm->Existe_Usuario_alterando(c.name, c.code), c.taken) << c.name << " / " << c.code;
}

} // namespace
