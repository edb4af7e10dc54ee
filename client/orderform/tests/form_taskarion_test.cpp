// The work-order form on a real server: what Ok, Cancel and the item commands store.
#include "client/orderform/form_taskarion.h"
#include "client/orderform/tests/orderformfixture.h"

#include "platform/ui/grid/datagrid.h"

#include <QComboBox>
#include <QLabel>

using tk::client::TForm_taskarion;
using tk::dataset::ClientDataSet;

namespace {

class OrderForm : public OrderFormFixture
{
};

// A new order confirmed with TeButton4 and no field touched must raise no message box, get a
// positive number, store 0 in both c_agendado and c_excluido, fill c_datareg and write one open
// status row with user code 0. A change count of 0 afterwards means the dataset keeps no unsent
// change once the form is confirmed.
TEST_F(OrderForm, ANewEmptyOrderStoresItsDefaultsAndOneOpenEvent)
{
    // The step is queued before run so that it acts on the form NewOrder opens; TeButton4 is the
    // button these tests press to confirm the form.
    then("Form_taskarion", [](QDialog& form) { click(form, "TeButton4"); });
    run([&] { runCommand("NewOrder"); });
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    const int order = orders().value("C_CodWork").toInt();
    ASSERT_GT(order, 0);
    EXPECT_EQ(stored(QString("select c_agendado || '/' || c_excluido from taskarions where c_codwork=%1").arg(order)),
              "0/0");
    EXPECT_FALSE(stored(QString("select c_datareg from taskarions where c_codwork=%1").arg(order)).isNull());
    EXPECT_EQ(count("taskarionstatus", QString("c_codorder=%1 and c_aberta=1 and c_codusu=0").arg(order)), 1);
    // The filtered count ties the one status row to this order and user 0; the unfiltered count
    // adds that no other status row was written anywhere.
    EXPECT_EQ(count("taskarionstatus"), 1);
    EXPECT_EQ(orders().changeCount(), 0);
}

TEST_F(OrderForm, OkOnAnUnchangedOrderSendsNothing)
{
    storeOrder(20, {"Fan"});
    standOn(20);
    // Cleared after the order is stored and selected, so only calls made while the form is open
    // count.
    providerCalls.clear();
    then("Form_taskarion", [](QDialog& form) { click(form, "TeButton4"); });
    run([&] { runCommand("EditOrder"); });
    EXPECT_FALSE(providerCalls.calls().contains("AS_ApplyUpdates:dsp_Taskarions"))
        << providerCalls.calls().join(',').toStdString();
    EXPECT_EQ(count("taskarionstatus"), 0);
}

// The fixture's order 20 shows "Acme" as its client and, once c_resptecnico is set to 6, "Ana" as
// its technician. Typing 77 must empty the client's name box, yet Ok still stores 77 in c_codcli.
TEST_F(OrderForm, TheFormShowsTheNamesBehindItsCodesAndATypedUnknownCodeIsKeptWithNoName)
{
    storeOrder(20, {});
    exec("update taskarions set c_resptecnico=6 where c_codwork=20");
    standOn(20);
    then("Form_taskarion", [](QDialog& form) {
        EXPECT_EQ(textOf(form, "cxTextEdit2"), "Acme");
        EXPECT_EQ(textOf(form, "cxTextEdit1"), "Ana");
        type(form, "cxDBButtonEdit1", "77");
        EXPECT_EQ(textOf(form, "cxTextEdit2"), "");
        click(form, "TeButton4");
    });
    run([&] { runCommand("EditOrder"); });
    EXPECT_EQ(stored("select c_codcli from taskarions where c_codwork=20").toInt(), 77);
}

// Item 2 of order 20 is marked deleted, so the first form must list only "Fan" and not "Belt". The
// second form, opened on order 21, must list only "Lamp" and none of order 20's items.
TEST_F(OrderForm, ReopeningOnAnotherOrderShowsOnlyItsItems)
{
    storeOrder(20, {"Fan", "Belt"});
    storeOrder(21, {"Lamp"});
    exec("update items set c_excluido=true where c_codorder=20 and c_seqitem=2");
    // Reads the C_Description cell of every model row of cxGrid1, top to bottom, so the expected
    // lists also check the row order.
    auto itemsShown = [](QDialog& form) {
        auto* grid = form.findChild<tk::ui::DataGrid*>("cxGrid1");
        QStringList shown;
        const int column = grid->columnOf("C_Description");
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << grid->model()->index(r, column).data().toString();
        return shown;
    };
    QStringList first, second;
    // The steps are queued in the order the forms open: the first fills first from order 20's
    // form, the second fills second from order 21's.
    then("Form_taskarion", [&](QDialog& form) { first = itemsShown(form); });
    standOn(20);
    run([&] { runCommand("EditOrder"); });
    then("Form_taskarion", [&](QDialog& form) { second = itemsShown(form); });
    standOn(21);
    run([&] { runCommand("EditOrder"); });
    EXPECT_EQ(first, QStringList{"Fan"});
    EXPECT_EQ(second, QStringList{"Lamp"});
}

// TeButton1 must leave the order form open while the typed description is stored. The item form
// that TeButton5 opens must see a numbered order with exactly one stored row. Leaving the item
// form with TeButton8 must keep that order once, store no item and leave a single status row.
TEST_F(OrderForm, AddOnANewOrderSavesItFirstAndCancellingTheItemKeepsTheOrder)
{
    then("Form_taskarion", [](QDialog& form) {
        type(form, "cxDBTextEdit1", "Printer jams");
        click(form, "TeButton1");
        EXPECT_TRUE(form.isVisible());
        click(form, "TeButton5");
    });
    // This step runs while the order form is still open beneath the item form, so orders() is read
    // before the order form closes.
    then("form_caditemorder", [this](QDialog& form) {
        EXPECT_GT(orders().value("C_CodWork").toInt(), 0) << "the order has its number before the item";
        EXPECT_EQ(count("taskarions", "c_shortdescription='Printer jams'"), 1);
        type(form, "cxDBTextEdit1", "Paper path");
        click(form, "TeButton8");
    });
    run([&] { runCommand("NewOrder"); });
    EXPECT_EQ(count("taskarions", "c_shortdescription='Printer jams'"), 1);
    EXPECT_EQ(count("items"), 0);
    EXPECT_EQ(count("taskarionstatus"), 1);
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
}

// Picks stands in for the window as the form's host. It forwards every call to the window's
// commands, except pick, which answers from a queue and records which list was asked for.
// isOffered returns true, so the form treats both lists as offered.
TEST_F(OrderForm, ACancelledPickChangesNothingAPickedCodeShowsItsName)
{
    // The pickers are modal lists: here the user's choice in them.
    struct Picks : tk::client::OrderFormHost
    {
        tk::client::Commands& window;
        std::deque<tk::ui::Pick> answers;
        QStringList asked;
        explicit Picks(tk::client::Commands& w)
            : window(w)
        {
        }
        void RequireEditPermission() override { window.RequireEditPermission(); }
        void run(tk::client::Command command) override { window.run(command); }
        tk::ui::Pick pick(tk::client::EntityKind entity) override
        {
            // The list's operation name comes from the window, keyed by the entity with
            // Action::List, so asked holds names such as "ShowTechnicianList".
            const QString operation = window.nameOf({entity, tk::client::Action::List});
            asked << operation;
            // A pick with no queued answer fails the test and returns a default Pick, so the form
            // goes on as if nothing was chosen.
            if (answers.empty()) {
                ADD_FAILURE() << "an unexpected pick from " << operation.toStdString();
                return {};
            }
            tk::ui::Pick p = answers.front();
            answers.pop_front();
            return p;
        }
        void ExportGrid(tk::ui::DataGrid& grid) override { window.ExportGrid(grid); }
        bool isOffered(tk::client::Command) const override { return true; }
    } picks(window->commands());
    // Consumed front to back: the first technician pick is refused (false) and must change
    // nothing; the second accepts technician 6 "Ana"; the client pick accepts 4 "Acme".
    picks.answers = {{false, 6, "Ana"}, {true, 6, "Ana"}, {false, 4, "Acme"}};

    storeOrder(20, {});
    standOn(20);
    then("Form_taskarion", [](QDialog& form) {
        click(form, "cxDBButtonEdit2Search");
        EXPECT_EQ(textOf(form, "cxDBButtonEdit2"), "");
        EXPECT_EQ(textOf(form, "cxTextEdit1"), "");
        click(form, "cxDBButtonEdit2Search");
        EXPECT_EQ(textOf(form, "cxDBButtonEdit2"), "6");
        EXPECT_EQ(textOf(form, "cxTextEdit1"), "Ana");
        click(form, "cxDBButtonEdit1Search");
        EXPECT_EQ(textOf(form, "cxDBButtonEdit1"), "4");
        EXPECT_EQ(textOf(form, "cxTextEdit2"), "Acme");
        click(form, "TeButton4");
    });
    // The form is built here with picks as its host instead of through runCommand, so the queued
    // answers serve its search buttons.
    run([&] { tk::ui::runModal(*new TForm_taskarion(picks, *geral, *taskarions, window.get())); });
    EXPECT_EQ(picks.asked, (QStringList{"ShowTechnicianList", "ShowTechnicianList", "ShowClientList"}));
    // Technician 6 and client 4, joined as "6/4", show that only the accepted picks were stored.
    EXPECT_EQ(stored("select c_resptecnico || '/' || c_codcli from taskarions where c_codwork=20"), "6/4");
}

// F2 on the main window must open the form on a fresh insert; rejecting it must leave no new row.
// Return in the order list must then open the current order, 20, and rejecting that must leave the
// dataset in Browse.
TEST_F(OrderForm, F2StartsAnOrderAndEnterInTheListOpensTheCurrentOne)
{
    storeOrder(20, {});
    standOn(20);
    window->show();
    // Stays "<not shown>" if Return opens no form, so the failure names the missing form rather
    // than an empty number.
    QString shownOrder = "<not shown>";
    then("Form_taskarion", [this](QDialog& form) {
        EXPECT_EQ(orders().state(), ClientDataSet::State::Insert);
        form.reject();
    });
    then("Form_taskarion", [&](QDialog& form) {
        shownOrder = orders().value("C_CodWork").toString();
        form.reject();
    });
    QTest::keyClick(window.get(), Qt::Key_F2);
    // The grid is given focus first, as a user's click would give it, before Return is sent to it.
    window->cxGrid1().setFocus();
    QTest::keyClick(&window->cxGrid1(), Qt::Key_Return);
    EXPECT_EQ(shownOrder, "20");
    EXPECT_EQ(orders().state(), ClientDataSet::State::Browse);
    EXPECT_EQ(count("taskarions"), 1);
}

TEST_F(OrderForm, ASearchButtonWorksOnlyWhereTheWindowOffersItsList)
{
    then("Form_taskarion", [this](QDialog& form) {
        // Each search button is paired with the list it opens. It must be enabled exactly when the
        // window offers that list.
        for (const auto& [button, list] : {std::pair{"cxDBButtonEdit1Search", "ShowClientList"},
                                           std::pair{"cxDBButtonEdit2Search", "ShowTechnicianList"}}) {
            auto* search = form.findChild<QAbstractButton*>(button);
            ASSERT_TRUE(search) << button;
            EXPECT_EQ(search->isEnabled(), window->commands().isOffered(command(list))) << button;
        }
    });
    run([&] { runCommand("NewOrder"); });
}

// The list must show Medium, High and Low in that order. Choosing index 2, "Low", must store 0 in
// c_prioridade.
TEST_F(OrderForm, ThePriorityListOffersMediumHighLowAndStoresItsValue)
{
    then("Form_taskarion", [](QDialog& form) {
        auto* priority = form.findChild<QComboBox*>("cxDBImageComboBox1");
        ASSERT_TRUE(priority);
        QStringList shown;
        for (int i = 0; i < priority->count(); ++i)
            shown << priority->itemText(i);
        EXPECT_EQ(shown, (QStringList{"Medium", "High", "Low"}));
        priority->setCurrentIndex(2);
        // Qt emits activated only on user interaction, not from setCurrentIndex, so it is emitted
        // here as a user's choice would emit it.
        emit priority->activated(2);
        click(form, "TeButton4");
    });
    run([&] { runCommand("NewOrder"); });
    EXPECT_EQ(
        stored(
            QString("select c_prioridade from taskarions where c_codwork=%1").arg(orders().value("C_CodWork").toInt()))
            .toInt(),
        0);
}

TEST_F(OrderForm, TabFollowsTheFormFromTopToBottom)
{
    then("Form_taskarion", [](QDialog& form) {
        QStringList order;
        QWidget* w = form.findChild<QWidget*>("cxDBButtonEdit1");
        // Walks up to six tab stops from the client code box, skipping widgets without Tab focus;
        // an unnamed stop uses up a step but adds no name. Only the first five names are compared.
        for (int i = 0; i < 6 && w; ++i, w = w->nextInFocusChain()) {
            while (w && (w->focusPolicy() & Qt::TabFocus) == 0)
                w = w->nextInFocusChain();
            if (w && !w->objectName().isEmpty())
                order << w->objectName();
        }
        EXPECT_EQ(order.mid(0, 5),
                  (QStringList{"cxDBButtonEdit1", "cxDBButtonEdit1Search", "cxDBLookupComboBox1", "cxDBLookupComboBox2",
                               "cxDBTextEdit1"}));
    });
    run([&] { runCommand("NewOrder"); });
}

} // namespace
