/*
 * The fixture seeds four companies whose c_ativa is true, false, true and null, then creates the
 * first administrator. The tests check that Ativar_empresa_selecionada leaves only the chosen code
 * active, or none for an unknown code, and that it deletes no company.
 */
#include "userfixture.h"

using namespace tk::server;

namespace {

class CompanyTest : public UserFixture
{
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        addType(0, {}, false, true);
        exec(*rdm,
             "insert into corporate (c_codemp, c_empresa, c_ativa) values "
             "(1, 'One', true), (2, 'Two', false), (3, 'Three', true), (4, 'Four', null)");
        rdm->runMethod([&] { return rdm->Administrador_cadastrado_ok("Root", "root", "pw"); });
    }

    // Returns the codes flagged true in ascending order, so the comparisons below check both which
    // codes are active and their order.
    QList<int> active()
    {
        QList<int> codes;
        tk::db::Query q(rdm->session());
        q.setSql("select c_codemp from corporate where c_ativa=true order by c_codemp");
        for (q.open(); !q.eof(); q.next())
            codes << q.value(0).toInt();
        return codes;
    }
};

TEST_F(CompanyTest, ActivationLeavesExactlyTheChosenCompanyActive)
{
    rdm->runMethod([&] { rdm->Ativar_empresa_selecionada(2); });
    EXPECT_EQ(active(), QList<int>{2});
    rdm->runMethod([&] { rdm->Ativar_empresa_selecionada(4); });
    EXPECT_EQ(active(), QList<int>{4});
    // Company 4 started with a null flag; besides being the only true row, no row may keep a null
    // flag after activation.
    EXPECT_EQ(scalar(*rdm, "select count(*) from corporate where c_ativa is null").toInt(), 0);
}

TEST_F(CompanyTest, AnUnknownCodeLeavesNoCompanyActive)
{
    rdm->runMethod([&] { rdm->Ativar_empresa_selecionada(99); });
    EXPECT_EQ(active(), QList<int>{});
    EXPECT_EQ(scalar(*rdm, "select count(*) from corporate").toInt(), 4) << "nothing removed";
}

} // namespace
