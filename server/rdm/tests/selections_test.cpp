/*
 * Tests the detail selections of TRdm_Taskarions. Selecionar_Items_Taskarion, Selecionar_Suplies
 * and Selecionar_items_servico each decide what the provider queries "dsp_items", "dsp_suplies"
 * and "dsp_workservices" return for that connection. Unlike the report's nested queries, these
 * return deleted rows too. Further tests show that a selection is empty until made, that a new
 * selection replaces the last one, that nonexistent keys select nothing, that connections keep
 * separate selections, and that Nova_SeqItem sees a counter another connection advanced.
 */
#include "orderrows.h"
#include "rdmfixture.h"

using namespace tk::server;

namespace {

// Orders 1 and 2, each with items 1 and 2; every item has a part line and a service line numbered
// after its order and item (order*100 + item*10 + line), one of them deleted.
void insertDetailData(tk::db::Session& s)
{
    for (int order : {1, 2}) {
        insertOrder(s, {order, at(2026, 3, 1)});
        for (int item : {1, 2}) {
            insertRow(s, "items", {{"C_CodOrder", order}, {"C_SeqItem", item}, {"c_excluido", item == 2}});
            for (int line : {1, 2}) {
                const int code = order * 100 + item * 10 + line;
                insertRow(s, "suplies",
                          {{"C_CodOrder", order},
                           {"C_SeqItem", item},
                           {"C_SeqSuplie", line},
                           {"C_CodSuplie", code},
                           {"C_excluido", line == 2}});
                // Here the code goes into C_CodTech, which is the only column the service tests
                // read back.
                insertRow(s, "workservices",
                          {{"C_CodOrder", order},
                           {"C_SeqItem", item},
                           {"C_SeqService", line},
                           {"C_CodTech", code},
                           {"C_excluido", line == 2}});
            }
        }
    }
}

class DetailSelectionTest : public RdmFixture
{
protected:
    std::unique_ptr<TRdm_Taskarions> rdm;

    void SetUp() override
    {
        RdmFixture::SetUp();
        rdm = newConnection();
        insertDetailData(rdm->session());
    }
};

TEST_F(DetailSelectionTest, EachSelectionFetchesItsOwnOrdersRowsDeletedOnesToo)
{
    rdm->Selecionar_Items_Taskarion(2);
    // Deleted item 2 is listed along with item 1.
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_items"), "C_CodOrder"), (QList<int>{2, 2}));
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_items"), "C_SeqItem"), (QList<int>{1, 2}));
    rdm->Selecionar_Suplies(2, 1);
    // Code 212 is a deleted part line, and it is still returned.
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_suplies"), "C_CodSuplie"), (QList<int>{211, 212}));
    rdm->Selecionar_items_servico(1, 2);
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_workservices"), "C_CodTech"), (QList<int>{121, 122}));
}

TEST_F(DetailSelectionTest, DetailListsBeforeAnySelectionAreEmpty)
{
    // No selection has run on this connection, so every detail list starts empty.
    EXPECT_TRUE(fetchCodes(rdm->providerQuery("dsp_items"), "C_SeqItem").isEmpty());
    EXPECT_TRUE(fetchCodes(rdm->providerQuery("dsp_suplies"), "C_CodSuplie").isEmpty());
    EXPECT_TRUE(fetchCodes(rdm->providerQuery("dsp_workservices"), "C_CodTech").isEmpty());
}

TEST_F(DetailSelectionTest, ASelectionReplacesTheOneBefore)
{
    rdm->Selecionar_Suplies(1, 1);
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_suplies"), "C_CodSuplie"), (QList<int>{111, 112}));
    rdm->Selecionar_Suplies(2, 2);
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_suplies"), "C_CodSuplie"), (QList<int>{221, 222}));
}

TEST_F(DetailSelectionTest, ANonexistentOrderOrItemSelectsNothing)
{
    // Order 9, item 9 and the pair (9, 1) are absent from the data.
    rdm->Selecionar_Items_Taskarion(9);
    EXPECT_TRUE(fetchCodes(rdm->providerQuery("dsp_items"), "C_SeqItem").isEmpty());
    rdm->Selecionar_Suplies(1, 9);
    EXPECT_TRUE(fetchCodes(rdm->providerQuery("dsp_suplies"), "C_CodSuplie").isEmpty());
    rdm->Selecionar_items_servico(9, 1);
    EXPECT_TRUE(fetchCodes(rdm->providerQuery("dsp_workservices"), "C_CodTech").isEmpty());
}

TEST_F(DetailSelectionTest, TwoConnectionsFetchTheirOwnOrdersItems)
{
    auto other = newConnection();
    // The calls alternate between the two connections, so any shared state would show up as the
    // other connection's codes.
    rdm->Selecionar_Items_Taskarion(1);
    other->Selecionar_Items_Taskarion(2);
    other->Selecionar_items_servico(2, 2);
    rdm->Selecionar_items_servico(1, 1);
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_items"), "C_CodOrder"), (QList<int>{1, 1}));
    EXPECT_EQ(fetchCodes(other->providerQuery("dsp_items"), "C_CodOrder"), (QList<int>{2, 2}));
    EXPECT_EQ(fetchCodes(rdm->providerQuery("dsp_workservices"), "C_CodTech"), (QList<int>{111, 112}));
    EXPECT_EQ(fetchCodes(other->providerQuery("dsp_workservices"), "C_CodTech"), (QList<int>{221, 222}));
}

TEST_F(DetailSelectionTest, AConnectionThatSelectedCanStillWriteAfterAnotherWrote)
{
    // Both connections are signed in with the same arguments before they write.
    RdmTestAccess::signIn(*rdm, 1, 0);
    // This selection runs inside runMethod on rdm before the other connection writes.
    rdm->runMethod([&] { rdm->Selecionar_Items_Taskarion(1); });
    auto other = newConnection();
    RdmTestAccess::signIn(*other, 1, 0);
    // Argument 2 is used on the other connection first.
    other->runMethod([&] { return other->Nova_SeqItem(2); });
    // The same call with 1 yields 1, while the call with 2 below yields 2 after the other
    // connection already got one.
    EXPECT_EQ(rdm->runMethod([&] { return rdm->Nova_SeqItem(1); }), 1);
    EXPECT_EQ(rdm->runMethod([&] { return rdm->Nova_SeqItem(2); }), 2) << "sees the other connection's counter";
}

} // namespace
