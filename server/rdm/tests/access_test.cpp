/*
 * Checks a connection's access rules. A connection nobody has signed in to is refused. Right names
 * are checked against a fixed form before they reach SQL. A deleted user type grants nothing. A
 * method that fails part way leaves the database as it was.
 */
#include "rdmfixture.h"

using namespace tk::server;

namespace {

class AccessTest : public RdmFixture
{
};

TEST_F(AccessTest, AnUnsignedConnectionIsRefusedAnyWrite)
{
    auto rdm = newConnection();
    EXPECT_THROW(rdm->requireSignedIn(), AccessDenied);
    EXPECT_THROW(rdm->requireRight("C_30"), AccessDenied);
}

TEST_F(AccessTest, RightNamesOutsideTheSixtyAreRefusedBeforeAnySql)
{
    auto rdm = newConnection();
    exec(*rdm,
         "insert into tipusu (c_codtipusu, c_tipousu, c_excluido, c_1, C_60) values (3, 'Clerk', false, true, true)");
    EXPECT_TRUE(rdm->hasRight(3, "C_1"));
    EXPECT_TRUE(rdm->hasRight(3, "c_60"));
    EXPECT_FALSE(rdm->hasRight(3, "c_2")) << "an empty right is no right";
    EXPECT_FALSE(rdm->hasRight(99, "c_1")) << "a missing type has no rights";
    // Only c_1 to c_60 are accepted, in either letter case and with no leading zero; any other
    // name, including text that would change a statement, throws instead of being looked up.
    for (const char* bad : {"c_0", "c_61", "c_1; drop table users", "c_1 or 1=1", "C_01", "x_1", ""})
        EXPECT_THROW(rdm->hasRight(3, bad), std::invalid_argument) << bad;
    EXPECT_EQ(scalar(*rdm, "select count(*) from sqlite_schema where name='users'").toInt(), 1);
}

TEST_F(AccessTest, ADeletedTypeHasNoRights)
{
    auto rdm = newConnection();
    exec(*rdm, "insert into tipusu (c_codtipusu, c_excluido, c_1) values (4, true, true)");
    EXPECT_FALSE(rdm->hasRight(4, "c_1"));
}

TEST_F(AccessTest, AFailedMethodLeavesNothingHalfDone)
{
    auto rdm = newConnection();
    // The first update succeeds and the second fails on a table that does not exist; runMethod
    // must undo the first, so the key reads 0 afterwards, and it must pass a return value through
    // when nothing fails.
    EXPECT_THROW(rdm->runMethod([&] {
        exec(*rdm, "update cfgs set c_chave=5 where c_entidade='CLIENTES'");
        exec(*rdm, "update nowhere set x=1");
    }),
                 tk::db::DbError);
    EXPECT_EQ(scalar(*rdm, "select c_chave from cfgs where c_entidade='CLIENTES'").toInt(), 0);
    EXPECT_EQ(rdm->runMethod([&] { return 7; }), 7);
}

} // namespace
