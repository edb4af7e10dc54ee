// A connection that applies twice judges its second change on the row as stored then: another
// connection's change in between counts, however the first check was made.
#include "trustwirefixture.h"

using namespace tk::dataset;

namespace {

// Both refusal texts are what apply answers; an empty text means the change was kept.
struct MeanwhileCase
{
    const char* label;
    const char* setup; // SQL before the first apply
    Change change; // sent twice by the clerk
    const char* firstRefusal; // empty: kept
    const char* meanwhile; // SQL of another connection between the two applies
    const char* secondRefusal;
    const char* check; // SQL whose answer...
    QVariant expected; // ... is this at the end
};

void PrintTo(const MeanwhileCase& c, std::ostream* os) { *os << c.label; }

class StoredRowMeanwhileTest : public TrustWireTest, public ::testing::WithParamInterface<MeanwhileCase>
{
};

// Type 3 holds C_7 only. The same clerk connection sends the same change twice, and another
// connection rewrites the stored row between the two.
TEST_P(StoredRowMeanwhileTest, TheSecondApplySeesTheRowAsItIsNow)
{
    const MeanwhileCase& c = GetParam();
    addType(3, {"C_7"});
    exec(c.setup);
    auto clerk = signedIn("clerk");
    EXPECT_EQ(apply(*clerk, "dsp_users", c.change), QString::fromUtf8(c.firstRefusal));
    exec(c.meanwhile);
    EXPECT_EQ(apply(*clerk, "dsp_users", c.change), QString::fromUtf8(c.secondRefusal));
    EXPECT_EQ(scalar(c.check), c.expected);
}

// PromotedToAdministrator: Dora is type 3, so the rename is kept; meanwhile her name is reset and
// her type set to 0, and the second rename is refused, leaving Dora.
// RenamedWhileItsNameWentToAnother: user 5 first becomes Eve; meanwhile 5 becomes x and 4 takes
// eve, so the second Eve is refused as taken across capitals and 5 stays x.
INSTANTIATE_TEST_SUITE_P(
    Users, StoredRowMeanwhileTest,
    ::testing::Values(MeanwhileCase{"PromotedToAdministrator",
                                    "insert into users (c_codusu, c_nome, c_username, c_tipousu, c_excluido) "
                                    "values (4, 'Dora', 'dora', 3, false)",
                                    modify(values({{"C_CodUsu", 4}}), values({{"C_Nome", "Dora Lima"}})), "",
                                    "update users set c_nome='Dora', c_tipousu=0 where c_codusu=4", kDenied,
                                    "select c_nome from users where c_codusu=4", "Dora"},
                      MeanwhileCase{"DemotedFromAdministrator",
                                    "insert into users (c_codusu, c_nome, c_username, c_tipousu, c_excluido) "
                                    "values (4, 'Dora', 'dora', 0, false)",
                                    modify(values({{"C_CodUsu", 4}}), values({{"C_Nome", "Dora Lima"}})), kDenied,
                                    "update users set c_tipousu=3 where c_codusu=4", "",
                                    "select c_nome from users where c_codusu=4", "Dora Lima"},
                      MeanwhileCase{"RenamedWhileItsNameWentToAnother",
                                    "insert into users (c_codusu, c_nome, c_username, c_tipousu, c_excluido) "
                                    "values (4, 'Dora', 'dora', 3, false), (5, 'Eve', 'eve', 3, false)",
                                    modify(values({{"C_CodUsu", 5}}), values({{"C_Username", "Eve"}})), "",
                                    "update users set c_username='x' where c_codusu=5; "
                                    "update users set c_username='eve' where c_codusu=4",
                                    kTaken, "select c_username from users where c_codusu=5", "x"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
