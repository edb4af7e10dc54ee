/*
 * Tests the rights checks of TRdm_Taskarions using UserFixture. Acesso_Ok answers whether a user
 * type holds a named right, and it rejects any name that is not a right. A further group shows
 * when a write that needs the company edit right goes through: Ativar_empresa_selecionada succeeds
 * or is refused depending on who the connection is signed in as. Parameterised cases cover no
 * sign-in, missing and present rights, a type deleted after sign-in, and the first administrator
 * run.
 */
#include "userfixture.h"

#include <functional>

using namespace tk::server;

namespace {

using RightsTest = UserFixture;

TEST_F(RightsTest, ADeletedTypeHoldsNoRightWhileItsLiveTwinHoldsThemAll)
{
    // Types 7 and 8 differ only in the third argument, which marks 7 deleted.
    addType(7, {}, true, true);
    addType(8, {}, false, true);
    for (int n = 1; n <= 60; ++n) {
        // Rights c_1 to c_60 are checked with both spellings of the prefix, and both must give the
        // same answer.
        for (const QString& name : {QStringLiteral("c_%1").arg(n), QStringLiteral("C_%1").arg(n)}) {
            EXPECT_FALSE(rdm->Acesso_Ok(7, name)) << name.toStdString();
            EXPECT_TRUE(rdm->Acesso_Ok(8, name)) << name.toStdString();
        }
    }
    // Type 99 was never added.
    EXPECT_FALSE(rdm->Acesso_Ok(99, "c_1")) << "a missing type";
}

TEST_F(RightsTest, ARightNameCarryingSqlFailsTheCallAndRunsNothing)
{
    addType(8, {}, false, true);
    addUser(1, "ana", QVariant(), 8);
    // Two names carry SQL, c_61 lies past the range checked above, and c_password names a column
    // rather than a right. Each must raise invalid_argument with the exact message.
    for (const char* bad : {"c_1; drop table users", "c_1 from tipusu; delete from users --", "c_61", "c_password"}) {
        try {
            rdm->runMethod([&] { return rdm->Acesso_Ok(8, bad); });
            // This is reached only when the call returned instead of throwing.
            ADD_FAILURE() << bad << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(QString(e.what()), QStringLiteral("'%1' is not a right").arg(bad));
        }
    }
    // The single user added above still exists, so neither the drop nor the delete in the rejected
    // names ran.
    EXPECT_EQ(scalar(*rdm, "select count(*) from users").toInt(), 1);
}

// Who the connection is, and whether activating a company (the company edit right) goes through.
struct BindingCase
{
    const char* label;
    std::function<void(UserFixture&, TRdm_Taskarions&)> become;
    // This says whether activating company 2 is expected to succeed for this case.
    bool allowed;
};

void PrintTo(const BindingCase& c, std::ostream* os) { *os << c.label; }

class BindingTest : public UserFixture, public ::testing::WithParamInterface<BindingCase>
{
};

// A clerk of type 3 holding the rights given, signed in on the connection.
auto clerkWith(QStringList rights)
{
    // The rights are captured by value, because the lambda runs later, inside the test body.
    return [rights](UserFixture& f, TRdm_Taskarions& r) {
        f.addType(3, rights);
        f.addUser(1, "clerk", "pw", 3);
        UserFixture::signIn(r, "clerk", "pw");
    };
}

TEST_P(BindingTest, AWriteGoesThroughOnlyForASignedInUserHoldingItsRight)
{
    // Type 0 exists for every case, so a denial cannot come from a missing type 0.
    addType(0, {}, false, true);
    // Company 1 starts active and company 2 inactive, so the active company shows whether the
    // write happened.
    exec(*rdm, "insert into corporate (c_codemp, c_ativa) values (1, true), (2, false)");
    GetParam().become(*this, *rdm);
    auto activate = [&] { rdm->runMethod([&] { rdm->Ativar_empresa_selecionada(2); }); };
    if (GetParam().allowed) {
        EXPECT_NO_THROW(activate());
        EXPECT_EQ(scalar(*rdm, "select c_codemp from corporate where c_ativa=true").toInt(), 2);
    } else {
        EXPECT_THROW(activate(), AccessDenied);
        EXPECT_EQ(scalar(*rdm, "select c_codemp from corporate where c_ativa=true").toInt(), 1) << "nothing changed";
    }
}

// WithoutTheRight holds neighbouring rights but not c_35. WithTheRight holds c_35, which is the
// right activation needs.
INSTANTIATE_TEST_SUITE_P(
    Who, BindingTest,
    ::testing::Values(BindingCase{"Unsigned", [](UserFixture&, TRdm_Taskarions&) {}, false},
                      BindingCase{"WithoutTheRight", clerkWith({"C_33", "C_34", "C_36"}), false},
                      BindingCase{"WithTheRight", clerkWith({"c_35"}), true},
                      BindingCase{"TypeDeletedAfterSignIn",
                                  [](UserFixture& f, TRdm_Taskarions& r) {
                                      clerkWith({"c_35"})(f, r);
                                      // The type is deleted behind the connection's back after
                                      // sign-in, and the expected denial shows that rights are
                                      // checked at call time, not when the user signs in.
                                      r.session().execute("update tipusu set c_excluido=true where c_codtipusu=3");
                                  },
                                  false},
                      BindingCase{"FirstAdministratorRun",
                                  [](UserFixture&, TRdm_Taskarions& r) {
                                      // This runs on a connection that never signed in, and the
                                      // write is still expected to go through afterwards.
                                      r.runMethod([&] { return r.Administrador_cadastrado_ok("Root", "root", "pw"); });
                                  },
                                  true}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
