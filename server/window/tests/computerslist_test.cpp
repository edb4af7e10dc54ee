// The registered-computers list as the server window shows it.
#include "windowfixture.h"

#include "shared/form_cadpc.h"
#include "shared/form_search_pcs.h"

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/testing/modalscript.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace tk::server;
using tk::dataset::ClientDataSet;
using tk::shared::TForm_CadPc;
using tk::shared::TForm_Search_Pcs;
using tk::ui::MessageResult;
using tk::ui::testing::clickButton;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::typeText;

namespace {

// Adds to the shared fixture a way to drive the computers list through the window and a record of
// every edit form the list opens, so tests can check which key or click opened which form.
class ComputersList : public ServerWindowTest
{
protected:
    // Shows the list through the window; `onList` acts on it, `onEdit` on every edit form it opens.
    void showList(
        const std::function<void(TForm_Search_Pcs&)>& onList,
        const std::function<void(TForm_CadPc&)>& onEdit = [](TForm_CadPc& f) { clickButton(f, "&Cancel"); })
    {
        // One modal handler serves both the list and the edit forms opened from inside its modal
        // loop, so an edit form is recognised by its type before the dialog is taken to be the
        // list. Any other dialog fails the reference dynamic_cast and throws std::bad_cast.
        tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
            if (auto* edit = qobject_cast<TForm_CadPc*>(&dialog)) {
                // The tag is read before onEdit runs, so it shows the dataset state the list set
                // up for the form. Add leaves cds_pcs in Insert with an empty name, giving "new:".
                // Enter on WORKSHOP gives "row:WORKSHOP".
                editForms << QStringLiteral("%1:%2").arg(
                    dtm->cds_pcs.state() == ClientDataSet::State::Insert ? "new" : "row", edit->nameEdit()->text());
                onEdit(*edit);
                return;
            }
            auto& list = dynamic_cast<TForm_Search_Pcs&>(dialog);
            onList(list);
            // The list is closed only after onList returns, so ShowRegisteredComputers, which
            // waits on it, gives control back to the test.
            clickButton(list, "&Close");
        });
        // Returns once the list is closed. The handler lives until showList returns, so it covers
        // every dialog opened in between.
        window->ShowRegisteredComputers();
    }

    // Names are read from the model in row order by the C_NomePc column, so hidden columns and the
    // dataset's current row do not affect the result. An empty model gives an empty list.
    static QStringList shownNames(TForm_Search_Pcs& list)
    {
        QStringList names;
        tk::ui::DataGrid* grid = list.grid();
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, grid->columnOf("C_NomePc")).data().toString();
        return names;
    }

    // Grows across every showList call in a test, one "new:" or "row:" entry per edit form, in
    // opening order.
    QStringList editForms;
};

// The second showList reopens the list after a row was inserted by plain SQL with no refresh of
// cds_pcs. WORKSHOP showing up in `second` proves that showing the list again reads the table
// afresh.
TEST_F(ComputersList, BrowsesWithoutSelectAndShowsWhatOthersChangedWhenShownAgain)
{
    insertComputers({"RECEPTION"});
    QStringList first, second;
    showList([&](TForm_Search_Pcs& list) {
        EXPECT_EQ(list.windowTitle(), "Registered Computers");
        EXPECT_EQ(list.findChild<QTabWidget*>()->tabText(0), "Computers");
        EXPECT_EQ(list.SearchMode, 2);
        EXPECT_FALSE(list.findChild<QPushButton*>("TeButton1")->isVisible()) << "browse mode hides Select";
        EXPECT_TRUE(list.grid()->isColumnHidden(list.grid()->columnOf("C_CodPc")));
        EXPECT_FALSE(list.grid()->isColumnHidden(list.grid()->columnOf("C_NomePc")));
        first = shownNames(list);
    });
    // Another client adds a computer meanwhile.
    tk::db::Query q(db());
    // Given an explicit code of 7 and written past the dataset, so only a fresh read of the table
    // can show it.
    q.setSql("insert into pcs (C_CodPc, C_NomePc) values (7, 'WORKSHOP')");
    q.execute();
    showList([&](TForm_Search_Pcs& list) { second = shownNames(list); });

    EXPECT_EQ(first, QStringList{"RECEPTION"});
    EXPECT_EQ(second, (QStringList{"RECEPTION", "WORKSHOP"}));
}

// One row of the key table: the key and modifiers sent to the grid, the expected editForms joined
// by commas, and whether the delete question must appear.
struct KeyCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* opened; // the edit form it opens, "" for none
    bool asksToDelete;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ListKey : public ComputersList, public ::testing::WithParamInterface<KeyCase>
{
};

// The default onEdit cancels every edit form and the only queued answer is No. So no key may
// change the table, and computers() must still hold codes 1 and 2.
TEST_P(ListKey, ActsThroughItsButtonWhateverTheModifiers)
{
    insertComputers({"RECEPTION", "WORKSHOP"});
    boxes.queueAnswer(MessageResult::No);
    showList([&](TForm_Search_Pcs& list) {
        // Makes WORKSHOP the current row, so the Enter cases edit that row and not RECEPTION.
        ASSERT_TRUE(dtm->cds_pcs.locate("C_NomePc", "WORKSHOP"));
        QTest::keyClick(list.grid(), Qt::Key(GetParam().key), GetParam().modifiers);
    });
    EXPECT_EQ(editForms.join(','), GetParam().opened);
    EXPECT_EQ(boxes.texts(),
              GetParam().asksToDelete ? QStringList{"Are you sure about to delete selected Computer?"} : QStringList{});
    EXPECT_EQ(computers(), (QStringList{"1|RECEPTION", "2|WORKSHOP"}));
}

// The Shift, Ctrl+keypad and Alt variants repeat a plain key's expectations, checking that the
// modifiers still let the key reach its command.
INSTANTIATE_TEST_SUITE_P(Keys, ListKey,
                         ::testing::Values(KeyCase{"F6", Qt::Key_F6, Qt::NoModifier, "new:", false},
                                           KeyCase{"ShiftF6", Qt::Key_F6, Qt::ShiftModifier, "new:", false},
                                           KeyCase{"Insert", Qt::Key_Insert, Qt::NoModifier, "new:", false},
                                           KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, "row:WORKSHOP", false},
                                           KeyCase{"KeypadEnterWithCtrl", Qt::Key_Enter,
                                                   Qt::ControlModifier | Qt::KeypadModifier, "row:WORKSHOP", false},
                                           KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, "", true},
                                           KeyCase{"AltDelete", Qt::Key_Delete, Qt::AltModifier, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Typing "wo" into the focused grid moves the current row to WORKSHOP by incremental search. The
// double click then hits model row 1, STORE, and that row is edited, not the row found by typing.
TEST_F(ComputersList, ADoubleClickEditsTheRowAndTypingFindsAName)
{
    insertComputers({"RECEPTION", "STORE", "WORKSHOP"});
    showList([&](TForm_Search_Pcs& list) {
        tk::ui::DataGrid* grid = list.grid();
        grid->setFocus();
        typeText(*grid, "wo");
        EXPECT_EQ(dtm->cds_pcs.value("C_NomePc").toString(), "WORKSHOP") << "incremental search on the name";
        const QModelIndex store = grid->model()->index(1, grid->columnOf("C_NomePc"));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(store).center());
    });
    EXPECT_EQ(editForms, QStringList{"row:STORE"});
}

// The edit form types a name and confirms with Ok. shownNames runs inside onList right after the
// Add button returns and before the list closes, so the new row must be in the grid without
// reopening. It is stored with code 2, the next after RECEPTION's 1.
TEST_F(ComputersList, AComputerAddedFromTheListAppearsInItAtOnce)
{
    insertComputers({"RECEPTION"});
    QStringList after;
    showList(
        [&](TForm_Search_Pcs& list) {
            clickButton(list, "&Add - F6");
            after = shownNames(list);
        },
        [](TForm_CadPc& form) {
            typeText(*form.nameEdit(), "LAPTOP-7");
            clickButton(form, "&Ok");
        });
    EXPECT_EQ(after, (QStringList{"RECEPTION", "LAPTOP-7"}));
    EXPECT_EQ(computers(), (QStringList{"1|RECEPTION", "2|LAPTOP-7"}));
}

// --- one press, one command: the real list, question and form, played by keys

struct OneKeyCase
{
    // key is pressed on the list after Ctrl+End moves it to its last row; inWhatItOpens is the
    // script step for the form or question that opens; stored is computers() joined with commas.
    const char* name;
    int key;
    ModalScript::Step inWhatItOpens;
    const char* stored; // the table afterwards
};

void PrintTo(const OneKeyCase& c, std::ostream* os) { *os << c.name; }

// End puts the caret after any text already in the field, so a new form holds just the typed text,
// while an existing row gets it appended: "-2" turns WORKSHOP into WORKSHOP-2. Alt+O then presses
// the Ok button by its mnemonic.
ModalScript::Step typedThenOk(const char* text)
{
    return [text](QWidget& form) {
        pressKey(form, Qt::Key_End);
        tk::ui::testing::typeKeys(form, text);
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    };
}

// No dialog handler is installed here. The ModalScript steps run in order, one per window that
// appears, and only keys move through them.
class OneKeyOneCommand : public ComputersList, public ::testing::WithParamInterface<OneKeyCase>
{
protected:
    // Real boxes, answered by the keys of the script.
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
};

// Ctrl+End selects WORKSHOP, the last row, so Enter edits it and Delete targets it. The checks
// require that every scripted step ran, that nothing unscripted appeared and that the list alone
// was left for its own closing.
TEST_P(OneKeyOneCommand, WhateverIsTypedInTheFormOrQuestionItOpens)
{
    insertComputers({"RECEPTION", "WORKSHOP"});
    ModalScript user;
    user.then([](QWidget& list) {
        pressKey(list, Qt::Key_End, Qt::ControlModifier);
        pressKey(list, GetParam().key);
    });
    user.then(GetParam().inWhatItOpens);
    window->ShowRegisteredComputers();
    EXPECT_TRUE(user.done()) << "a window that should have come did not";
    EXPECT_EQ(user.unexpected(), QStringList{}) << "shown: " << user.shown().join(", ").toStdString();
    EXPECT_EQ(user.leftUp(), QStringList{user.shown().value(0)}) << "every window but the list closed by its keys";
    EXPECT_EQ(computers().join(','), GetParam().stored);
}

// Enter on the delete question takes its default button and removes WORKSHOP, while Alt+N keeps
// both rows. A new computer gets code 3 after the two inserted ones.
INSTANTIATE_TEST_SUITE_P(
    Keys, OneKeyOneCommand,
    ::testing::Values(OneKeyCase{"F6", Qt::Key_F6, typedThenOk("LAPTOP"), "1|RECEPTION,2|WORKSHOP,3|LAPTOP"},
                      OneKeyCase{"Insert", Qt::Key_Insert, typedThenOk("LAPTOP"), "1|RECEPTION,2|WORKSHOP,3|LAPTOP"},
                      OneKeyCase{"Enter", Qt::Key_Return, typedThenOk("-2"), "1|RECEPTION,2|WORKSHOP-2"},
                      OneKeyCase{"DeleteThenEnter", Qt::Key_Delete, [](QWidget& box) { pressKey(box, Qt::Key_Return); },
                                 "1|RECEPTION"},
                      OneKeyCase{"DeleteThenAltN", Qt::Key_Delete,
                                 [](QWidget& box) { pressKey(box, Qt::Key_N, Qt::AltModifier); },
                                 "1|RECEPTION,2|WORKSHOP"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
