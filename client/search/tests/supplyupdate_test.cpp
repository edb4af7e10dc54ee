// The supply update of a work order and its undo, part by part, against a real server.
#include "client/search/tests/searchfixture.h"

#include "platform/ui/testing/formdriver.h"

#include <thread>

using tk::ui::MessageButtons;
using tk::ui::MessageResult;
using tk::ui::MessageType;
using tk::ui::testing::clickButton;

namespace {

// Button captions and a message text shared by the return tests below.
const char* const kReturnSelected = "Return selected for the supply";
const char* const kReturnAll = "Return all for the supply";
const char* const kAlreadyReturned = "The selected part already returned!";

// Order 1 takes 2 and 3 of part 1 (stock 10); order 2 takes 1, 1 and 1 of part 2 (stock 10). Both
// were registered today, so the list shows them; order 1 is its current row.
class SupplyUpdate : public SearchFixture
{
protected:
    // After SetUp the stock of part 1 is 10, and a first update of order 1 takes 2 and then 3,
    // leaving 5. For order 2, part 2 goes from 10 to 7.
    void SetUp() override
    {
        SearchFixture::SetUp();
        addPart(1, 10);
        addPart(2, 10);
        addOrder(1, "2024-03-05 08:00:00.000");
        addOrder(2, "2024-03-05 09:00:00.000");
        addLine(1, 1, 1, 2);
        addLine(1, 2, 1, 3);
        for (int seq = 1; seq <= 3; ++seq)
            addLine(2, seq, 2, 1);
        createWindow();
    }

    void update(int order)
    {
        // The command acts on the list's current row, so the order is made current first. A failed
        // locate ends only this helper, not the test.
        ASSERT_TRUE(taskarions->Cds_Taskarions().locate("C_CodWork", order));
        run([&] { window->commands().UpdateSupply(); });
    }

    // Updates the order's supply, then opens its close (event 3) in the parts form and does there
    // what the step says.
    void onPartsOfTheClose(int order, const FormStep& step)
    {
        update(order);
        // Cleared so that only messages from the events and parts forms remain for the test to
        // check.
        messages.clear();
        onForm("Form_search_taskarionstatus", [this](QDialog& events) {
            // In these tests, event 2 is the open event that a first update adds ahead of its
            // close, which is event 3.
            ASSERT_TRUE(taskarions->cds_taskarionstatus().locate("C_SeqReg", 3));
            clickButton(events, "View Items updated");
        });
        onForm("Form_search_histclosework", step);
        run([&] { window->commands().ShowSupplyUpdates(); });
    }

    // The history rows of the order that are marked returned, by their refund sequence. For order
    // 1 these are rows 2 and 3; for order 2 they are rows 2, 3 and 4.
    static QList<int> returnedRows(int order)
    {
        QList<int> rows;
        const auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql(QStringLiteral("select c_seqitemrefund from histclosework where c_codorder=%1 and c_refunded "
                                "order by c_seqitemrefund")
                     .arg(order));
        for (q.open(); !q.eof(); q.next())
            rows << q.value(0).toInt();
        return rows;
    }

    // Rows of the given table that belong to the order, used for both its events and its history.
    static int count(const char* table, int order)
    {
        return stored(QStringLiteral("select count(*) from %1 where c_codorder=%2").arg(table).arg(order)).toInt();
    }
};

TEST_F(SupplyUpdate, TheFirstUpdateTakesEveryLineWithoutAsking)
{
    update(1);
    EXPECT_EQ(messages.texts(), QStringList{"The balance has been updated!"});
    // 10 − 2 − 3 = 5. Each history row records the stock before and after its line: 10→8, then
    // 8→5.
    EXPECT_EQ(stock(1), 5.0);
    EXPECT_EQ(stored("select group_concat(c_qtdeantes || '/' || c_qtdeapos, ' ') from "
                     "(select * from histclosework where c_codorder=1 order by c_seqitemrefund)")
                  .toString(),
              "10.0/8.0 8.0/5.0");
    EXPECT_EQ(stored("select group_concat(c_aberta, ',') from "
                     "(select * from taskarionstatus where c_codorder=1 order by c_seqreg)")
                  .toString(),
              "1,0")
        << "an order without events gets its open event first";
    // Part 2 belongs only to order 2, so updating order 1 leaves it untouched.
    EXPECT_EQ(stock(2), 10.0);
}

// One answer to the repeat question, with the stock, event count and history row count expected
// after it. The name labels the test case.
struct Again
{
    const char* name;
    MessageResult answer;
    double stock;
    int events;
    int rows;
};

// Lets the test framework print a case by its name rather than by its bytes.
void PrintTo(const Again& c, std::ostream* os) { *os << c.name; }

class UpdateAgain : public SupplyUpdate, public ::testing::WithParamInterface<Again>
{
};

TEST_P(UpdateAgain, ASecondUpdateAsksFirst)
{
    update(1);
    messages.clear();
    // The queued answer is given to the confirmation that the second update asks for.
    messages.queueAnswer(GetParam().answer);
    update(1);
    ASSERT_FALSE(messages.boxes().isEmpty());
    const tk::ui::MessageRequest& question = messages.boxes().first();
    EXPECT_EQ(question.text, "This Taskarion has been changed the balance on past!\rDo you wannt update it again ?");
    EXPECT_EQ(question.type, MessageType::Warning);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(stock(1), GetParam().stock);
    EXPECT_EQ(count("taskarionstatus", 1), GetParam().events);
    EXPECT_EQ(count("histclosework", 1), GetParam().rows);
}

// "No" leaves the first update as it was: stock 5, 2 events, 2 rows. "Yes" takes the lines again
// (5 − 5 = 0), adding one event and two rows.
INSTANTIATE_TEST_SUITE_P(Answers, UpdateAgain,
                         ::testing::Values(Again{"NoChangesNothing", MessageResult::No, 5.0, 2, 2},
                                           Again{"YesTakesTheLinesAgain", MessageResult::Yes, 0.0, 3, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupplyUpdate, BothCommandsOnAnEmptyListSayWhatIsMissing)
{
    // The filter leaves the list empty, so neither command has a current order.
    window->commands().FilterByNumbers(0, 0);
    // Cleared after the filter, so only calls made by the two commands would be counted.
    serverCalls.clear();
    run([&] { window->commands().UpdateSupply(); });
    run([&] { window->commands().ShowSupplyUpdates(); });
    EXPECT_EQ(messages.texts(), QStringList(2, "Do you need select a Taskaion before!"));
    EXPECT_TRUE(serverCalls.calls().isEmpty()) << serverCalls.calls().join(',').toStdString();
    // Neither command wrote an event.
    EXPECT_EQ(stored("select count(*) from taskarionstatus").toInt(), 0);
}

TEST_F(SupplyUpdate, ReturningTheSameRowTwiceAddsItsStockOnce)
{
    QList<double> stocks;
    onPartsOfTheClose(1, [&](QDialog& parts) {
        // Row 2 is the line that took 2 units, so returning it brings the stock from 5 to 7.
        ASSERT_TRUE(taskarions->cds_histclosework().locate("C_SeqItemRefund", 2));
        clickButton(parts, kReturnSelected);
        stocks << stock(1);
        clickButton(parts, kReturnSelected);
        stocks << stock(1);
    });
    // The second click finds the row already returned, so the stock stays at 7.
    EXPECT_EQ(stocks, (QList<double>{7.0, 7.0}));
    EXPECT_EQ(messages.texts(), QStringList{kAlreadyReturned});
    EXPECT_EQ(returnedRows(1), QList<int>{2});
}

TEST_F(SupplyUpdate, ReturnAllStopsAtTheFirstRowReturnedBefore)
{
    onPartsOfTheClose(2, [&](QDialog& parts) {
        // Row 3 of order 2's close is returned directly, behind the open form. The stock goes 7 →
        // 8.
        geral->Refundar(2, 3, 3);
        clickButton(parts, kReturnAll);
    });
    EXPECT_EQ(messages.texts(), QStringList{kAlreadyReturned});
    EXPECT_EQ(returnedRows(2), (QList<int>{2, 3}));
    // Return all gives back row 2 (8 → 9), then stops at row 3, so row 4 stays taken.
    EXPECT_EQ(stock(2), 9.0);
}

TEST_F(SupplyUpdate, ReturnAllGivesBackEveryRowAndShowsThem)
{
    bool allShownReturned = false;
    onPartsOfTheClose(2, [&](QDialog& parts) {
        clickButton(parts, kReturnAll);
        auto& rows = taskarions->cds_histclosework();
        // Read after the click, so it checks that the form's rows were refreshed with the returned
        // flags.
        allShownReturned = rows.recordCount() == 3;
        for (rows.first(); !rows.eof(); rows.next())
            allShownReturned = allShownReturned && rows.value("C_refunded").toBool();
    });
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(returnedRows(2), (QList<int>{2, 3, 4}));
    // 7 + 1 + 1 + 1 = 10, the stock before the update.
    EXPECT_EQ(stock(2), 10.0);
    EXPECT_TRUE(allShownReturned);
}

TEST_F(SupplyUpdate, APartDeletedSinceTheUpdateIsNotGivenBack)
{
    onPartsOfTheClose(1, [&](QDialog& parts) {
        // The part is deleted after the form has listed its rows.
        exec("update parts set c_excluido=true where c_codpart=1");
        clickButton(parts, kReturnSelected);
        clickButton(parts, kReturnAll);
    });
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(returnedRows(1).isEmpty());
    EXPECT_EQ(stock(1), 5.0);
}

TEST_F(SupplyUpdate, AnOpenEventListsNoPartToReturn)
{
    update(1);
    messages.clear();
    onForm("Form_search_taskarionstatus", [this](QDialog& events) {
        // Event 2 is the open event, which has no history rows to return.
        ASSERT_TRUE(taskarions->cds_taskarionstatus().locate("C_SeqReg", 2));
        clickButton(events, "View Items updated");
    });
    onForm("Form_search_histclosework", [](QDialog& parts) {
        clickButton(parts, kReturnSelected);
        clickButton(parts, kReturnAll);
    });
    run([&] { window->commands().ShowSupplyUpdates(); });
    // Both buttons report the empty list, one message each.
    EXPECT_EQ(messages.texts(), QStringList(2, "There is no part to return!"));
    EXPECT_EQ(stock(1), 5.0);
}

TEST_F(SupplyUpdate, ARowAnotherClientReturnedMeanwhileIsNotReturnedAgain)
{
    onPartsOfTheClose(1, [&](QDialog& parts) {
        ASSERT_TRUE(taskarions->cds_histclosework().locate("C_SeqItemRefund", 3));
        // The form's copy still shows row 3 as not returned when the other client returns it.
        ASSERT_FALSE(taskarions->cds_histclosework().value("C_refunded").toBool());
        auto other = connectOverTcp(server.tcpPort());
        ASSERT_TRUE(other->call("usuario_valido", {QString("admin"), QString("pw")}).toBool());
        // Row 3 took 3 units, so this return brings part 1 from 5 to 8.
        other->call("Refundar", {1, 3, 3});
        clickButton(parts, kReturnSelected);
    });
    EXPECT_EQ(messages.texts(), QStringList{kAlreadyReturned});
    // The local click must not add the 3 units a second time.
    EXPECT_EQ(stock(1), 8.0);
}

TEST_F(SupplyUpdate, ClientsReturningTheSameRowAtOnceAddItsStockOnce)
{
    update(2);
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c)
        clients.emplace_back([port = server.tcpPort()] {
            auto connection = connectOverTcp(port);
            connection->call("usuario_valido", {QString("admin"), QString("pw")});
            for (int row = 2; row <= 4; ++row)
                if (connection->call("Possivel_Refundar", {2, 3, row}).toBool())
                    connection->call("Refundar", {2, 3, row});
        });
    for (auto& c : clients)
        c.join();
    EXPECT_EQ(returnedRows(2), (QList<int>{2, 3, 4}));
    // 7 + 1 + 1 + 1 = 10, however the four clients interleave.
    EXPECT_EQ(stock(2), 10.0);
}

} // namespace
