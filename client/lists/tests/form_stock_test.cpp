// Moving stock by hand: the part list's "Add" and "remove", the stock dialog and the server's stock
// calls, against a real server.
#include "listsfixture.h"

#include "client/lists/calcedit.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/testing/formdriver.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <thread>

using tk::client::EntityKind;
using tk::client::TForm_stock;
using tk::dataset::ClientDataSet;
using tk::ui::ListForm;
using tk::ui::testing::clickButton;

namespace {

// Part 42 starts with a balance of 10 and is the one each test moves. Part 7, with 3, is a
// control.
constexpr int kPart = 42;

class StockAdjustment : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        exec(QStringLiteral("insert into parts (c_codpart, c_description, c_quantidade, c_excluido) "
                            "values (7, 'Bolt', 3, false), (%1, 'Nut', 10, false)")
                 .arg(kPart));
    }

    // Opens the part list, clicks the command on the part and plays the stock dialog; returns the
    // balance the list shows afterwards.
    QVariant move(const char* command, const StockPlay& play)
    {
        QVariant balance;
        showList(
            EntityKind::Part, 2,
            [&](ListForm& list) {
                // The list's data set is the one MoveStock reads from and refreshes.
                ClientDataSet& parts = *list.grid()->dataSet();
                // Makes part 42 the current row, so the command reads its code.
                ASSERT_TRUE(parts.locate("C_CodPart", kPart));
                clickButton(list, command);
                // Read after clickButton returns, when the dialog has closed and the row has been
                // read again.
                balance = parts.value("C_Quantidade");
            },
            play);
        return balance;
    }

    static void type(TForm_stock& dialog, const QString& amount, const QString& note)
    {
        // Clearing first makes the typed amount replace the box's initial "0".
        dialog.fcCalcEdit1().clear();
        tk::ui::testing::typeText(dialog.fcCalcEdit1(), amount);
        // setPlainText emits textChanged, so LimitNote still applies to a note set this way.
        dialog.cxMemo1().setPlainText(note);
    }

    static QString history() { return stored("select count(*) from histpart"); }
    static QString stock()
    {
        return stored(QStringLiteral("select c_quantidade from parts where c_codpart=%1").arg(kPart));
    }
};

struct Movement
{
    const char* name;
    const char* command;
    const char* amount;
    int kind;
    double after;
};

void PrintTo(const Movement& c, std::ostream* os) { *os << c.name; }

class Movements : public StockAdjustment, public ::testing::WithParamInterface<Movement>
{
};

TEST_P(Movements, ApplyRecordsTheMovementChangesTheStockAndTheListShowsTheNewBalance)
{
    const Movement& m = GetParam();
    const QVariant shown = move(m.command, [&](TForm_stock& dialog) {
        EXPECT_EQ(dialog.PartCode, kPart);
        EXPECT_EQ(dialog.fcCalcEdit1().text(), "0");
        type(dialog, m.amount, "counted\nagain");
        clickButton(dialog, "&Apply");
    });
    // Checks that the refreshed row matches the stored stock and not just the dialog's input.
    EXPECT_EQ(shown.toDouble(), m.after);
    EXPECT_EQ(stock().toDouble(), m.after);
    // For AddFiveToTen this is "1/5.0/10.0/15.0/counted\nagain/42": the kind, the amount, the
    // balance before and after, the note and the part.
    EXPECT_EQ(stored("select c_tipomov || '/' || c_quantidade || '/' || c_saldoantes || '/' || c_saldoapos || '/' || "
                     "c_descri || '/' || c_codpart from histpart"),
              QStringLiteral("%1/%2/10.0/%3/counted\nagain/%4")
                  .arg(m.kind)
                  .arg(QString::number(QString::fromLatin1(m.amount).toDouble(), 'f', 1))
                  .arg(QString::number(m.after, 'f', 1))
                  .arg(kPart));
    EXPECT_EQ(stored("select c_quantidade from parts where c_codpart=7").toDouble(), 3.0) << "other parts untouched";
}

// RemoveTwelveFromTen ends at -2, since nothing in the dialog compares the amount with the
// balance. AddNothing is within range and still records a movement of 0.
INSTANTIATE_TEST_SUITE_P(Stock, Movements,
                         ::testing::Values(Movement{"AddFiveToTen", "Add", "5", 1, 15},
                                           Movement{"RemoveTwelveFromTen", "remove", "12", 2, -2},
                                           Movement{"AddNothing", "Add", "0", 1, 10},
                                           Movement{"AddAFraction", "Add", "2.5", 1, 12.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockAdjustment, CancelSendsNothingAndTheListStillReadsThePartAgain)
{
    // Moving the part to 11 before the list shows it means that a Cancel followed by refreshRecord
    // must show 11.
    exec(QStringLiteral("update parts set c_quantidade=11 where c_codpart=%1").arg(kPart)); // another client moved it
    const QVariant shown = move("Add", [](TForm_stock& dialog) {
        tk::ui::testing::typeText(dialog.fcCalcEdit1(), "5");
        clickButton(dialog, "&Cancel");
    });
    EXPECT_EQ(shown.toDouble(), 11.0);
    EXPECT_EQ(history(), "0");
    EXPECT_FALSE(serverCalls.calls().contains("Registrar_historico_part"));
}

// What the user types that is no quantity to move: the dialog says so and stays open, and nothing
// reaches the server.
struct BadAmount
{
    const char* name;
    const char* amount;
};

void PrintTo(const BadAmount& c, std::ostream* os) { *os << c.name; }

class BadAmounts : public StockAdjustment, public ::testing::WithParamInterface<BadAmount>
{
};

// Visibility is read right after Apply, and Cancel then closes the dialog. The message's
// 1000000000 is kMaxAmount formatted with no decimals.
TEST_P(BadAmounts, AreRefusedWithAMessageAndChangeNothing)
{
    bool stayedOpen = false;
    move("Add", [&](TForm_stock& dialog) {
        type(dialog, GetParam().amount, "x");
        clickButton(dialog, "&Apply");
        stayedOpen = dialog.isVisible();
        clickButton(dialog, "&Cancel");
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages.texts(), QStringList{"The amount must be a number from 0 to 1000000000."});
    EXPECT_EQ(stock().toDouble(), 10.0);
    EXPECT_EQ(history(), "0");
    EXPECT_FALSE(serverCalls.calls().contains("Registrar_historico_part"));
}

// "five" and "" fail both parses and "-3" fails the lower bound. "nan" and "inf" are refused by
// the parse or by isfinite. "1e300" and "1000000001" exceed kMaxAmount.
INSTANTIATE_TEST_SUITE_P(Stock, BadAmounts,
                         ::testing::Values(BadAmount{"NotANumber", "five"}, BadAmount{"Empty", ""},
                                           BadAmount{"Negative", "-3"}, BadAmount{"NaN", "nan"},
                                           BadAmount{"Infinite", "inf"}, BadAmount{"Huge", "1e300"},
                                           BadAmount{"JustAboveTheLimit", "1000000001"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockAdjustment, TheCalculatorWorksOutTheAmount)
{
    move("Add", [](TForm_stock& dialog) {
        type(dialog, "2", "");
        dialog.fcCalcEdit1().showCalculator();
        // Left to right: 2 * 3 gives 6, and - 1.5 gives 4.5. The division by 0 leaves 4.5, which =
        // puts in the box, so the stock goes from 10 to 14.5.
        for (const char* key : {"*", "3", "-", "1", ".", "5", "/", "0", "="})
            clickButton(*dialog.fcCalcEdit1().calculator(), key);
        EXPECT_EQ(dialog.fcCalcEdit1().text(), "4.5") << "left to right; no division by zero";
        clickButton(dialog, "&Apply");
    });
    EXPECT_EQ(stock().toDouble(), 14.5);
}

TEST_F(StockAdjustment, TheNoteKeepsItsFirst512Characters)
{
    move("Add", [](TForm_stock& dialog) {
        // The 600 characters are cut to 512 as soon as they are set, and the history stores those
        // 512.
        type(dialog, "1", QString(600, u'n'));
        EXPECT_EQ(dialog.cxMemo1().toPlainText().size(), 512);
        clickButton(dialog, "&Apply");
    });
    EXPECT_EQ(stored("select length(c_descri) from histpart"), "512");
}

TEST_F(StockAdjustment, APartDeletedMeanwhileIsRefusedWithTheServersMessage)
{
    QString refused;
    bool stayedOpen = false;
    move("Add", [&](TForm_stock& dialog) {
        // The part is deleted after the dialog has opened, so only the server's refusal stops the
        // movement, and its message is shown as it comes.
        exec(QStringLiteral("update parts set c_excluido=true where c_codpart=%1").arg(kPart));
        type(dialog, "5", "");
        clickButton(dialog, "&Apply");
        stayedOpen = dialog.isVisible();
        clickButton(dialog, "&Cancel");
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages.texts(), QStringList{"The part 42 was deleted by another user."});
    EXPECT_EQ(stock().toDouble(), 10.0);
    EXPECT_EQ(history(), "0");
}

TEST_F(StockAdjustment, WithoutTheStockRightNoDialogOpens)
{
    // Switches to a user without the stock right.
    geral->setCurrentUser(0, 5);
    bool opened = false;
    move("Add", [&](TForm_stock&) { opened = true; });
    // Each command is denied on its own, which gives two messages.
    move("remove", [&](TForm_stock&) { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages.texts(),
              (QStringList{"Access denied! Contact administrator", "Access denied! Contact administrator"}));
}

TEST_F(StockAdjustment, NothingHappensOnAnEmptyList)
{
    // With every part marked deleted the list is empty, so requireRow ends both commands before
    // the rights check and without any message.
    exec("update parts set c_excluido=true");
    bool opened = false;
    showList(
        EntityKind::Part, 2,
        [](ListForm& list) {
            ASSERT_TRUE(list.grid()->dataSet()->isEmpty());
            clickButton(list, "Add");
            clickButton(list, "remove");
        },
        [&](TForm_stock&) { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(messages.boxes().isEmpty());
}

TEST_F(StockAdjustment, TwoClientsAddingAtOnceLoseNoMovement)
{
    // Each thread makes 50 pairs of history and stock calls. Two threads give 100 history rows and
    // a balance of 10 + 100 = 110.
    constexpr int kAdds = 50;
    const auto addOnes = [] {
        // Each thread signs in with its own client, so the two run their calls separately against
        // the server.
        tk::client::TDtm_geral client;
        ASSERT_TRUE(client.usuario_valido("admin", "pw"));
        for (int i = 0; i < kAdds; ++i) {
            client.Registrar_historico_part(kPart, 1, 1, "one", 0);
            client.Aumentar_estoque(1, kPart);
        }
    };
    std::thread first(addOnes);
    std::thread second(addOnes);
    first.join();
    second.join();
    EXPECT_EQ(stock().toDouble(), 10.0 + 2 * kAdds);
    EXPECT_EQ(history(), QString::number(2 * kAdds));
}

} // namespace
