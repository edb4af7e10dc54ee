// The item form and the commands on its lines, and what every form does with a refused save.
#include "client/orderform/orderdialog.h"
#include "client/orderform/tests/orderformfixture.h"

#include "platform/export/testing/exportreader.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/testing/formdriver.h"

#include <QAction>
#include <QFileDialog>
#include <QTemporaryDir>

using tk::dataset::ClientDataSet;

namespace {

// The base fixture for the item form tests and for the parameterised suites below, which set up
// their own order and item.
class ItemForm : public OrderFormFixture
{
protected:
    // Order 20 with one item holding one part line, the list on it.
    void withOrder()
    {
        storeOrder(20, {"Fan"});
        standOn(20);
    }
};

// The new item gets number 2 because order 20 already has item 1. The part line form is left
// without Ok, so no line is stored for item 2, yet the item saved by Add stays.
TEST_F(ItemForm, ALineOnANewItemSavesTheItemFirstAndCancellingTheLineKeepsTheItem)
{
    withOrder();
    then("Form_taskarion", [](QDialog& form) { click(form, "TeButton1"); });
    then("form_caditemorder", [](QDialog& form) {
        type(form, "cxDBTextEdit1", "Paper path");
        // Add part saves the item before the part line form opens; the item form is still visible
        // while the line form is up.
        click(form, "TeButton1");
        EXPECT_TRUE(form.isVisible());
    });
    then("Form_cadsuplie", [this](QDialog&) {
        EXPECT_EQ(count("items", "c_codorder=20 and c_seqitem=2 and c_description='Paper path'"), 1)
            << "the item is stored with its number before its line opens";
    });
    run([&] { runCommand("EditOrder"); });
    EXPECT_EQ(count("items", "c_codorder=20"), 2);
    EXPECT_EQ(count("suplies", "c_codorder=20 and c_seqitem=2"), 0);
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
}

// The quantity 5 times the price 12.50 gives the total 62.50. Price and total show two decimals,
// while the quantity shows as plain 5.
TEST_F(ItemForm, ThePartsGridShowsPriceAndTotalAsMoney)
{
    withOrder();
    exec("update suplies set c_qtde=5, c_preco=12.5 where c_codorder=20");
    QStringList shown;
    then("Form_taskarion", [](QDialog& form) { click(form, "TeButton2"); });
    then("form_caditemorder", [&](QDialog& form) {
        auto* grid = form.findChild<tk::ui::DataGrid*>("cxGrid1");
        for (const char* field : {"C_qtde", "C_preco", "Clc_total"})
            shown << grid->model()->index(0, grid->columnOf(field)).data().toString();
    });
    run([&] { runCommand("EditOrder"); });
    EXPECT_EQ(shown, (QStringList{"5", "12.50", "62.50"}));
}

TEST_F(ItemForm, AWholeVisitIsStoredLineByLine)
{
    // On the order form, TeButton1 adds an item and TeButton4 is Ok. On the item form, TeButton1
    // adds a part, TeButton4 adds a service line and TeButton7 is Ok. Each click opens the next
    // form in its own loop.
    then("Form_taskarion", [](QDialog& form) {
        type(form, "cxDBButtonEdit1", "4");
        click(form, "TeButton1");
        click(form, "TeButton4");
    });
    then("form_caditemorder", [](QDialog& form) {
        type(form, "cxDBTextEdit1", "Fan noise");
        click(form, "TeButton1");
        click(form, "TeButton4");
        click(form, "TeButton7");
    });
    // Only part 3 and quantity 2 are typed; the test expects the price 2.5 and the description Fan
    // to be stored without being typed.
    then("Form_cadsuplie", [](QDialog& form) {
        type(form, "cxDBButtonEdit1", "3");
        type(form, "fcCalcEdit1", "2");
        click(form, "TeButton1");
    });
    then("form_CadWorkService", [](QDialog& form) {
        type(form, "cxDBButtonEdit1", "8");
        type(form, "fcCalcEdit1", "1.5");
        type(form, "cxDBButtonEdit2", "6");
        click(form, "TeButton1");
    });
    run([&] { runCommand("NewOrder"); });
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    const int order = orders().value("C_CodWork").toInt();
    // c_seqitens reads 1 after the single item, and each line is stored under item 1 with sequence
    // 1.
    EXPECT_EQ(stored(QString("select c_codcli || '/' || c_seqitens from taskarions where c_codwork=%1").arg(order)),
              "4/1");
    EXPECT_EQ(stored(QString("select c_description from items where c_codorder=%1 and c_seqitem=1").arg(order)),
              "Fan noise");
    EXPECT_EQ(stored(QString("select c_codsuplie || '/' || c_qtde || '/' || c_preco || '/' || c_desc from suplies "
                             "where c_codorder=%1 and c_seqitem=1 and c_seqsuplie=1")
                         .arg(order)),
              "3/2.0/2.5/Fan");
    EXPECT_EQ(stored(QString("select c_codtaxaservico || '/' || c_horascobradas || '/' || c_codtech from "
                             "workservices where c_codorder=%1 and c_seqitem=1 and c_seqservice=1")
                         .arg(order)),
              "8/1.5/6");
}

// Flagging the only part line deleted leaves the line list empty. Edit still saves the item, the
// form stays visible, and no line form appears.
TEST_F(ItemForm, EditOnAnEmptyLineListStillSavesTheItemAndOpensNothing)
{
    withOrder();
    exec("update suplies set c_excluido=true");
    then("Form_taskarion", [](QDialog& form) { click(form, "TeButton2"); });
    then("form_caditemorder", [](QDialog& form) {
        type(form, "cxDBTextEdit1", "Renamed");
        click(form, "TeButton2");
        EXPECT_TRUE(form.isVisible());
    });
    run([&] { runCommand("EditOrder"); });
    EXPECT_EQ(stored("select c_description from items where c_codorder=20"), "Renamed");
}

TEST_F(ItemForm, TheLineGridKeepsItsRowAfterALineIsSaved)
{
    withOrder();
    for (int line = 2; line <= 3; ++line)
        exec(QString(
                 "insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_preco, c_excluido) "
                 "values (20, 1, %1, 3, 1, 2.5, false)")
                 .arg(line));
    int rowAfter = -1;
    int lineAfter = -1;
    then("Form_taskarion", [](QDialog& form) { click(form, "TeButton2"); });
    then("form_caditemorder", [&](QDialog& form) {
        auto* grid = form.findChild<tk::ui::DataGrid*>("cxGrid1");
        grid->setCurrentIndex(grid->model()->index(1, grid->columnOf("C_CodSuplie")));
        click(form, "TeButton2");
        rowAfter = grid->currentIndex().row();
        lineAfter = taskarions->cds_suplies().value("C_SeqSuplie").toInt();
        click(form, "TeButton7");
    });
    then("Form_cadsuplie", [](QDialog& form) {
        type(form, "fcCalcEdit1", "4");
        click(form, "TeButton1");
    });
    run([&] { runCommand("EditOrder"); });
    EXPECT_EQ(stored("select c_qtde from suplies where c_codorder=20 and c_seqsuplie=2").toDouble(), 4.0);
    EXPECT_EQ(rowAfter, 1);
    EXPECT_EQ(lineAfter, 2);
}

// The export is asked for TXT and given a file name without extension, so it writes parts.txt. The
// file must hold a header line and the one part line of order 20.
TEST_F(ItemForm, PrintGridOfThePartsExportsTheLinesAsTheGridShowsThem)
{
    withOrder();
    QTemporaryDir out;
    then("Form_taskarion", [](QDialog& form) { click(form, "TeButton2"); });
    then("form_caditemorder", [](QDialog& form) {
        auto* print = form.findChild<QAction*>("CustomItem1");
        ASSERT_TRUE(print);
        print->trigger();
    });
    then("Form_print", [](QDialog& form) {
        tk::ui::testing::findButton(form, "TXT File").click();
        tk::ui::testing::clickButton(form, "&Print");
    });
    then("SaveDialog1", [&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_TRUE(files);
        files->selectFile(out.filePath("parts"));
        static_cast<QDialog*>(files)->accept(); // as its Save button does
    });
    run([&] { runCommand("EditOrder"); });
    const auto read = tk::exporting::testing::readExport(out.filePath("parts.txt"), tk::exporting::ExportFormat::Text);
    ASSERT_EQ(read.errors, QStringList());
    ASSERT_EQ(read.lines.size(), 2);
    EXPECT_EQ(read.texts(0), (QStringList{"Part Code", "Description", "Quantity", "Price", "Total"}));
    EXPECT_EQ(read.texts(1).value(1), "Fan");
}

// Deleting from the forms: the question, then the row flagged in its table and gone from its grid.
struct DeleteCase
{
    const char* name;
    const char* form;
    // The window command that brings the form up.
    const char* opener;
    // The delete button on the form; TeButton6 deletes service lines, whose grid is cxGrid2.
    const char* button;
    const char* table;
    // The exact text of the single message the delete must show.
    const char* question;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteFromTheForm : public ItemForm, public ::testing::WithParamInterface<DeleteCase>
{
};

// A service line is added so each of the three grids has one row to delete. The row must end
// flagged with c_excluido 1 and c_codusuexcluido 0, not removed, and its grid must end empty.
TEST_P(DeleteFromTheForm, YesFlagsTheCurrentRowAndTheGridDropsIt)
{
    storeOrder(20, {"Fan"});
    exec("insert into workservices (c_codorder, c_seqitem, c_seqservice, c_excluido) values (20, 1, 1, false)");
    standOnFirstItem(20);
    int rowsLeft = -1;
    then(GetParam().form, [&](QDialog& form) {
        click(form, GetParam().button);
        // The service delete works on cxGrid2; the item and part line deletes work on cxGrid1.
        rowsLeft = form.findChild<tk::ui::DataGrid*>(GetParam().button == QString("TeButton6") ? "cxGrid2" : "cxGrid1")
                       ->model()
                       ->rowCount();
    });
    run([&] { runCommand(GetParam().opener); });
    EXPECT_EQ(messages.texts(), QStringList{GetParam().question});
    EXPECT_EQ(count(GetParam().table, "c_excluido=1 and c_codusuexcluido=0"), 1);
    EXPECT_EQ(rowsLeft, 0);
}

INSTANTIATE_TEST_SUITE_P(, DeleteFromTheForm,
                         ::testing::Values(DeleteCase{"Item", "Form_taskarion", "EditOrder", "TeButton3", "items",
                                                      "Are you sure about to delete selected item ?"},
                                           DeleteCase{"PartLine", "form_caditemorder", "EditItem", "TeButton3",
                                                      "suplies", "Are you sure about to delete selected item ?"},
                                           DeleteCase{"ServiceLine", "form_caditemorder", "EditItem", "TeButton6",
                                                      "workservices",
                                                      "Are you sure about to delete selected service ?"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save the user may not make: the message, the form still up, nothing stored.
struct DeniedCase
{
    const char* name;
    const char* form; // where the user is
    const char* opener; // the window's command that brings the form up
    const char* button; // what the user clicks there
    const char* table; // nothing new or changed here
    // A condition that must match no row of the table after the refused save.
    const char* where;
};

void PrintTo(const DeniedCase& c, std::ostream* os) { *os << c.name; }

class WithoutTheEditRight : public ItemForm, public ::testing::WithParamInterface<DeniedCase>
{
};

TEST_P(WithoutTheEditRight, EverySaveIsDeniedAndTheFormStays)
{
    storeOrder(20, {"Fan"});
    standOnFirstItem(20);
    // The user set here lacks the edit right, so every case must end with the single denial
    // message.
    geral->setCurrentUser(0, 5);
    bool stayed = false;
    then(GetParam().form, [&](QDialog& form) {
        // Typing 7 into whichever of the two boxes the form has gives each case a change that must
        // not be stored.
        for (const char* box : {"cxDBTextEdit1", "fcCalcEdit1"}) {
            if (form.findChild<QLineEdit*>(box))
                type(form, box, "7");
        }
        click(form, GetParam().button);
        stayed = form.isVisible();
    });
    run([&] { runCommand(GetParam().opener); });
    EXPECT_EQ(messages.texts(), QStringList{"Access denied! Contact administrator"});
    EXPECT_TRUE(stayed);
    EXPECT_EQ(count(GetParam().table, GetParam().where), 0);
    EXPECT_EQ(count("taskarionstatus"), 0);
    // No dataset may keep pending changes after the run; a count left behind is reported with the
    // dataset's name.
    for (ClientDataSet* ds :
         {&orders(), &taskarions->cds_items(), &taskarions->cds_suplies(), &taskarions->cds_workservices()})
        EXPECT_EQ(ds->changeCount(), 0) << ds->objectName().toStdString() << ": the frame close dropped it";
}

// ItemAddPart and ItemEditService show that the buttons that save the item first are refused just
// as Ok is. For the service line, 1=1 matches any row, and order 20 starts with none.
INSTANTIATE_TEST_SUITE_P(
    , WithoutTheEditRight,
    ::testing::Values(
        DeniedCase{"OrderOk", "Form_taskarion", "NewOrder", "TeButton4", "taskarions", "c_codwork<>20"},
        DeniedCase{"OrderAddItem", "Form_taskarion", "NewOrder", "TeButton1", "taskarions", "c_codwork<>20"},
        DeniedCase{"ExistingOrderOk", "Form_taskarion", "EditOrder", "TeButton4", "taskarions",
                   "c_shortdescription='7'"},
        DeniedCase{"ItemOk", "form_caditemorder", "EditItem", "TeButton7", "items", "c_description='7'"},
        DeniedCase{"ItemAddPart", "form_caditemorder", "EditItem", "TeButton1", "items", "c_description='7'"},
        DeniedCase{"ItemEditService", "form_caditemorder", "EditItem", "TeButton5", "items", "c_description='7'"},
        DeniedCase{"PartLineOk", "Form_cadsuplie", "EditPartLine", "TeButton1", "suplies", "c_qtde=7"},
        DeniedCase{"ServiceLineOk", "form_CadWorkService", "AddServiceLine", "TeButton1", "workservices", "1=1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Deleting a part line is also refused, and the one line of order 20 stays unflagged.
TEST_F(ItemForm, WithoutTheEditRightALineIsNotDeleted)
{
    withOrder();
    geral->setCurrentUser(0, 5);
    then("Form_taskarion", [](QDialog& form) { click(form, "TeButton2"); });
    then("form_caditemorder", [](QDialog& form) { click(form, "TeButton3"); });
    run([&] { runCommand("EditOrder"); });
    EXPECT_EQ(messages.texts(), QStringList{"Access denied! Contact administrator"});
    EXPECT_EQ(count("suplies", "c_excluido=0"), 1);
}

// A save the server refuses: its message, the form still up with the row, nothing half stored.
struct RefusedCase
{
    const char* name;
    const char* table; // the server refuses any new row here
    const char* form; // the form whose Ok sends it
    const char* button;
    // The window command that brings the form up.
    const char* opener;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedByTheServer : public ItemForm, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedByTheServer, TheMessageIsShownTheFormStaysAndNothingIsHalfStored)
{
    storeOrder(20, {"Fan"});
    standOnFirstItem(20);
    // A trigger that raises abort on insert makes the database refuse any new row in the case's
    // table, with the trigger's text as the message.
    exec(QString("create trigger refuse before insert on %1 begin select raise(abort, 'refused by the test'); end")
             .arg(GetParam().table));
    // Counted after setup, so a refused new order must leave the count exactly where it was.
    const int orderRows = count("taskarions");
    bool stayed = false;
    then(GetParam().form, [&](QDialog& form) {
        click(form, GetParam().button);
        stayed = form.isVisible();
    });
    run([&] { runCommand(GetParam().opener); });
    // Exactly one message box is allowed, and it must be a warning carrying the trigger's text.
    ASSERT_EQ(messages.boxes().size(), 1) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.texts().front().contains("refused by the test")) << messages.texts().front().toStdString();
    EXPECT_EQ(messages.boxes().front().type, tk::ui::MessageType::Warning);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(count("taskarions"), orderRows);
    EXPECT_EQ(count("taskarionstatus"), 0) << "no open event without its order";
    // Item 1 is the only item before the run, so a refused new item must leave the count at 1.
    EXPECT_EQ(count("items"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , RefusedByTheServer,
    ::testing::Values(RefusedCase{"NewOrderOk", "taskarions", "Form_taskarion", "TeButton4", "NewOrder"},
                      RefusedCase{"NewOrderAddItem", "taskarions", "Form_taskarion", "TeButton1", "NewOrder"},
                      RefusedCase{"NewItemOk", "items", "form_caditemorder", "TeButton7", "AddItem"},
                      RefusedCase{"NewItemAddPart", "items", "form_caditemorder", "TeButton1", "AddItem"},
                      RefusedCase{"NewPartLineOk", "suplies", "Form_cadsuplie", "TeButton1", "AddPartLine"},
                      RefusedCase{"NewServiceLineOk", "workservices", "form_CadWorkService", "TeButton1",
                                  "AddServiceLine"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every form closed through its frame drops what was typed in it.
struct FrameCase
{
    const char* name;
    const char* form;
    const char* opener;
    // The box typed into: the short description or item description text box, or the calculator
    // box of a line form.
    const char* box;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ClosedThroughItsFrame : public ItemForm, public ::testing::WithParamInterface<FrameCase>
{
};

// Typing puts the form's dataset into an editing state. After the frame close, it must be back in
// Browse with no pending change, and no table may gain or change a row.
TEST_P(ClosedThroughItsFrame, TheRowAndItsChangesAreDropped)
{
    storeOrder(20, {"Fan"});
    standOnFirstItem(20);
    ClientDataSet* edited = nullptr;
    then(GetParam().form, [&](QDialog& form) {
        type(form, GetParam().box, "5");
        edited = &qobject_cast<tk::client::OrderDialog*>(&form)->dataSet();
        EXPECT_NE(edited->state(), ClientDataSet::State::Browse);
    });
    run([&] { runCommand(GetParam().opener); });
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->state(), ClientDataSet::State::Browse);
    EXPECT_EQ(edited->changeCount(), 0);
    EXPECT_EQ(count("items"), 1);
    EXPECT_EQ(count("suplies"), 1);
    EXPECT_EQ(count("workservices"), 0);
    // The order's short description stays null, so the EditOrder case sent nothing.
    EXPECT_EQ(stored("select c_shortdescription from taskarions where c_codwork=20"), QVariant());
}

// The item, part line and service line cases start from Add commands, so dropping them must leave
// their tables as set up: one item, one part line and no service line.
INSTANTIATE_TEST_SUITE_P(, ClosedThroughItsFrame,
                         ::testing::Values(FrameCase{"Order", "Form_taskarion", "EditOrder", "cxDBTextEdit1"},
                                           FrameCase{"Item", "form_caditemorder", "AddItem", "cxDBTextEdit1"},
                                           FrameCase{"PartLine", "Form_cadsuplie", "AddPartLine", "fcCalcEdit1"},
                                           FrameCase{"ServiceLine", "form_CadWorkService", "AddServiceLine",
                                                     "fcCalcEdit1"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
