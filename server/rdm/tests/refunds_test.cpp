/*
 * Tests how the part rows of a closed order are refunded into stock on a Taskarions connection.
 * SetUp adds two parts and three order lines, then closes order 10, which takes their quantities
 * out of stock and writes numbered history rows. Refundar gives one row's quantity back at most
 * once, Possivel_Refundar answers whether a row can be refunded, and
 * Verificar_se_correto_Seqhistrefund renumbers the rows of a close. The module's methods are
 * called through runMethod.
 */
#include "stockfixture.h"

#include <QSet>

#include <algorithm>
#include <thread>

using namespace tk::server;

namespace {

constexpr int kOrder = 10;
constexpr int kClose = 2;

// Order 10 closed once (event 2): row 2 took 2 of part 1, row 3 took 3 of part 1, row 4 took 1 of
// part 2. Stock after the close: part 1 5, part 2 4.
class RefundTest : public StockFixture
{
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        auto rdm = signedIn();
        addPart(*rdm, 1, 10.0);
        addPart(*rdm, 2, 5.0);
        addLine(*rdm, kOrder, 1, 1, 2);
        addLine(*rdm, kOrder, 2, 1, 3);
        addLine(*rdm, kOrder, 3, 2, 1);
        // Closing the order takes the lines out of stock: part 1 goes to 10 − 2 − 3 = 5, and part
        // 2 to 5 − 1 = 4.
        rdm->runMethod([&] { rdm->Registra_Status_Taskarion(kOrder, false, kUser); });
    }

    static void refund(TRdm_Taskarions& rdm, int order, int event, int row)
    {
        rdm.runMethod([&] { rdm.Refundar(order, event, row); });
    }
    static QVariant refundDate(TRdm_Taskarions& rdm, int row)
    {
        // When no row is found, scalar gives an invalid QVariant, which the tests read as no
        // refund date.
        return scalar(rdm, QStringLiteral("select c_daterefund from histclosework where c_seqitemrefund=%1").arg(row));
    }
};

TEST_F(RefundTest, RefundTwiceAddsStockOnce)
{
    auto rdm = signedIn();
    refund(*rdm, kOrder, kClose, 3);
    // Row 3 took 3 of part 1, so the stock goes to 5 + 3 = 8.
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 8.0);
    const QVariant returnedAt = refundDate(*rdm, 3);
    EXPECT_TRUE(returnedAt.toDateTime().isValid());

    // A second refund of the same row leaves the stock at 8 and the row's date as it was.
    refund(*rdm, kOrder, kClose, 3);
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 8.0);
    EXPECT_EQ(refundDate(*rdm, 3), returnedAt) << "the second refund must not touch the row";
    // Only row 3 carries the refunded flag; rows 2 and 4 keep theirs false.
    EXPECT_EQ(history(*rdm, kOrder, kClose),
              (std::vector<HistRow>{{2, 1, 2, 10, 8, false}, {3, 1, 3, 8, 5, true}, {4, 2, 1, 5, 4, false}}));
    EXPECT_FALSE(refundDate(*rdm, 2).isValid());
}

TEST_F(RefundTest, ARefundOfARowNeverTakenChangesNothing)
{
    auto rdm = signedIn();
    addPart(*rdm, 0, 100.0); // a part 0 must not receive what a missing row "took"
    // A row that does not exist, a wrong event, a wrong order and row 0 each find nothing to
    // refund.
    for (const auto& [order, event, row] : {std::tuple{kOrder, kClose, 9}, std::tuple{kOrder, 5, 2},
                                            std::tuple{kOrder + 1, kClose, 2}, std::tuple{kOrder, kClose, 0}})
        refund(*rdm, order, event, row);
    EXPECT_EQ(stock(*rdm, 0).toDouble(), 100.0);
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 5.0);
    EXPECT_EQ(stock(*rdm, 2).toDouble(), 4.0);
    EXPECT_EQ(scalar(*rdm, "select count(*) from histclosework where c_refunded").toInt(), 0);
}

// Four connections refund rows 2 to 4 at the same time. One refund per row gives part 1 5 + 2 + 3
// = 10 and part 2 4 + 1 = 5, and any double refund would go above these.
TEST_F(RefundTest, ConnectionsRefundingTheSameRowsAtOnceAddThemOnce)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([] {
            auto rdm = signedIn();
            for (int row = 2; row <= 4; ++row)
                refund(*rdm, kOrder, kClose, row);
        });
    for (auto& w : workers)
        w.join();
    auto rdm = newConnection();
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 10.0);
    EXPECT_EQ(stock(*rdm, 2).toDouble(), 5.0);
}

TEST_F(RefundTest, RefundsAndRepairsNeedASignedInUser)
{
    auto reader = newConnection();
    // Without a sign-in, both the refund and the renumbering are refused, but the yes-or-no
    // question is still answered.
    EXPECT_THROW(refund(*reader, kOrder, kClose, 2), AccessDenied);
    EXPECT_THROW(reader->runMethod([&] { reader->Verificar_se_correto_Seqhistrefund(kOrder, kClose); }), AccessDenied);
    EXPECT_TRUE(reader->runMethod([&] { return reader->Possivel_Refundar(kOrder, kClose, 2); }));
    EXPECT_EQ(stock(*reader, 1).toDouble(), 5.0);
    // The right of the undo is asked at the call's gate (see the wire tests); inside, a signed-in user.
    auto clerk = signedIn(kClerk);
    refund(*clerk, kOrder, kClose, 2);
    // Row 2 took 2 of part 1, so the stock goes to 5 + 2 = 7.
    EXPECT_EQ(stock(*clerk, 1).toDouble(), 7.0);
}

struct RefundCheck
{
    const char* name;
    const char* change; // applied after the close, or empty
    int event;
    int row;
    bool possible;
    // Gives each case its name in the test output.
    friend void PrintTo(const RefundCheck& c, std::ostream* os) { *os << c.name; }
};

class PossibleRefundTest : public RefundTest, public ::testing::WithParamInterface<RefundCheck>
{
};

TEST_P(PossibleRefundTest, AnswersWhetherTheRowsPartIsStillLive)
{
    auto rdm = newConnection();
    // An empty change string starts with its terminating zero, so nothing is executed.
    if (*GetParam().change)
        exec(*rdm, GetParam().change);
    EXPECT_EQ(rdm->runMethod([&] { return rdm->Possivel_Refundar(kOrder, GetParam().event, GetParam().row); }),
              GetParam().possible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PossibleRefundTest,
    ::testing::Values(RefundCheck{"LivePart", "", kClose, 2, true}, RefundCheck{"OtherLivePart", "", kClose, 4, true},
                      RefundCheck{"SoftDeletedPart", "update parts set c_excluido=true where c_codpart=1", kClose, 3,
                                  false},
                      RefundCheck{"RemovedPart", "delete from parts where c_codpart=2", kClose, 4, false},
                      RefundCheck{"NoSuchRow", "", kClose, 9, false}, RefundCheck{"NoSuchClose", "", 7, 2, false},
                      // A missing row names part 0: a live part 0 answers yes, and the refund then changes nothing.
                      RefundCheck{"NoSuchRowButALivePartZero",
                                  "insert into parts (c_codpart, c_excluido) values (0, false)", kClose, 9, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of one close as an older release left them: row numbers (null: none) and the event's counter.
struct Numbering
{
    const char* name;
    QVariantList numbers; // of the rows of parts 1, 2, 3 … in the order written
    QVariant counter;
    std::vector<int> expected; // the numbers of those rows afterwards
    int expectedCounter;
    friend void PrintTo(const Numbering& c, std::ostream* os) { *os << c.name; }
};

class RenumberTest : public StockFixture, public ::testing::WithParamInterface<Numbering>
{
};

TEST_P(RenumberTest, NumbersTheRowsOfAnOldCloseOneToN)
{
    const Numbering& n = GetParam();
    auto rdm = signedIn();
    constexpr int oldClose = 4;
    QSet<int> distinct;
    for (const QVariant& number : n.numbers)
        if (!number.isNull())
            distinct.insert(number.toInt());
    // Repeated numbers cannot be inserted while the key is unique. For example, {1, 1, 1} has one
    // distinct value among three, so the unique index is swapped for a plain one first.
    if (distinct.size()
        < std::count_if(n.numbers.begin(), n.numbers.end(), [](const QVariant& v) { return !v.isNull(); }))
        // Equal numbers come only from a database whose key the start-up could not make unique.
        exec(*rdm,
             "drop index histclosework_key; "
             "create index histclosework_key on histclosework (c_codorder, c_codfecha, c_seqitemrefund)");
    // Old close 4 gets its status row with the given counter, which may be null.
    run(*rdm,
        "insert into taskarionstatus (c_codorder, c_seqreg, c_aberta, c_seqitemrefund) values (:o, :s, false, :c)",
        {kOrder, oldClose, n.counter});
    // Row i takes part i + 1, so ordering by part below gives the rows in the order they were
    // written.
    for (int i = 0; i < n.numbers.size(); ++i)
        run(*rdm,
            "insert into histclosework (c_codorder, c_codfecha, c_codpart, c_qtde, c_seqitemrefund) "
            "values (:o, :f, :p, :q, :n)",
            {kOrder, oldClose, i + 1, 1.0, n.numbers[i]});

    rdm->runMethod([&] { rdm->Verificar_se_correto_Seqhistrefund(kOrder, oldClose); });

    std::vector<int> numbers;
    tk::db::Query q(rdm->session());
    q.setSql("select c_seqitemrefund from histclosework order by c_codpart");
    for (q.open(); !q.eof(); q.next())
        numbers.push_back(q.value(0).toInt());
    EXPECT_EQ(numbers, n.expected);
    EXPECT_EQ(scalar(*rdm, "select c_seqitemrefund from taskarionstatus").toInt(), n.expectedCounter);
}

// With numbers {2, 3} and counter 2, the counter is below the highest number, so the rows are
// renumbered 1, 2 and the counter becomes 2. With counter 3, the rows are left as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenumberTest,
    ::testing::Values(Numbering{"RowsWithoutNumbers", {QVariant(), QVariant(), QVariant()}, 0, {1, 2, 3}, 3},
                      Numbering{"CounterWithoutAValue", {QVariant(), QVariant()}, QVariant(), {1, 2}, 2},
                      Numbering{"UnnumberedFirstThenOldNumbers", {2, QVariant(), 1}, 0, {3, 1, 2}, 3},
                      Numbering{"EqualNumbersInTheOrderWritten", {1, 1, 1}, 1, {1, 2, 3}, 3},
                      Numbering{"CounterBelowTheHighestNumber", {2, 3}, 2, {1, 2}, 2},
                      Numbering{"CounterAtTheHighestNumberIsLeft", {2, 3}, 3, {2, 3}, 3},
                      Numbering{"CounterAboveIsLeft", {5, 7}, 7, {5, 7}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefundTest, ACloseOfThisServerIsNeverRenumberedAndARenumberedRowRefunds)
{
    auto rdm = signedIn();
    const auto before = history(*rdm, kOrder, kClose);
    rdm->runMethod([&] { rdm->Verificar_se_correto_Seqhistrefund(kOrder, kClose); });
    EXPECT_EQ(history(*rdm, kOrder, kClose), before);
    // The three rows are numbered 2 to 4 with the counter at 4, so the counter equals the highest
    // number and nothing is renumbered.
    EXPECT_EQ(scalar(*rdm, "select c_seqitemrefund from taskarionstatus").toInt(), 4);

    // With the numbers cleared and the counter at zero, the rows are renumbered 1 to 3 in the
    // order they were written.
    exec(*rdm, "update histclosework set c_seqitemrefund=null");
    exec(*rdm, "update taskarionstatus set c_seqitemrefund=0");
    rdm->runMethod([&] { rdm->Verificar_se_correto_Seqhistrefund(kOrder, kClose); });
    refund(*rdm, kOrder, kClose, 3); // the third row written: 1 of part 2
    // Row 3 is now part 2's line of 1, so part 2 goes to 4 + 1 = 5, while part 1 stays at 5.
    EXPECT_EQ(stock(*rdm, 2).toDouble(), 5.0);
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 5.0);
}

} // namespace
