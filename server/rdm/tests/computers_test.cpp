/*
 * Checks Computador_existe_na_lista_computadores against one stored name per case. Matching
 * ignores case for ASCII letters only. The whole name must match, so a prefix or a trailing space
 * fails. A % is taken literally, and an empty name finds nothing. A long asked name is compared by
 * its leading characters only.
 */
#include "rdmfixture.h"

using namespace tk::server;

namespace {

struct ComputerCase
{
    const char* registered;
    const char* asked;
    bool found;
};

// Lets gtest name a failing case by its two strings instead of dumping the struct's bytes.
void PrintTo(const ComputerCase& c, std::ostream* os) { *os << c.registered << " asked as " << c.asked; }

class ComputerTest : public RdmFixture, public ::testing::WithParamInterface<ComputerCase>
{
};

TEST_P(ComputerTest, NamesCompareWithoutCaseOfAToZ)
{
    const ComputerCase& c = GetParam();
    auto rdm = newConnection();
    tk::db::Query q(rdm->session());
    q.setSql("insert into pcs (c_codpc, c_nomepc) values (1, :name)");
    q.setParam("name", QString::fromUtf8(c.registered));
    q.execute();
    EXPECT_EQ(rdm->Computador_existe_na_lista_computadores(QString::fromUtf8(c.asked)), c.found);
}

// é and É differ only outside ASCII, so josé-pc asked as JOSÉ-PC is not found. The long registered
// name has exactly 50 characters: the 58-character asked name matches once cut, while the
// 49-character one does not.
INSTANTIATE_TEST_SUITE_P(
    Names, ComputerTest,
    ::testing::Values(ComputerCase{"reception-pc", "RECEPTION-PC", true}, ComputerCase{"OFFICE", "office", true},
                      ComputerCase{"Office", "oFFICE", true}, ComputerCase{"reception-pc", "reception", false},
                      ComputerCase{"reception-pc", "reception-pc ", false}, ComputerCase{"josé-pc", "JOSé-PC", true},
                      ComputerCase{"josé-pc", "JOSÉ-PC", false}, ComputerCase{"OFFICE", "%", false},
                      ComputerCase{"OFFICE", "", false},
                      // A host name longer than the column is registered by its first 50 characters.
                      ComputerCase{"workshop-12345678901234567890123456789012345678901",
                                   "WORKSHOP-1234567890123456789012345678901234567890123456789", true},
                      ComputerCase{"workshop-12345678901234567890123456789012345678901",
                                   "workshop-1234567890123456789012345678901234567890", false}));

using ComputerListTest = RdmFixture;

TEST_F(ComputerListTest, AnEmptyListRegistersNoComputer)
{
    auto rdm = newConnection();
    EXPECT_FALSE(rdm->Computador_existe_na_lista_computadores("anything"));
}

} // namespace
