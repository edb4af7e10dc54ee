// The list and picker forms of the master data, opened through the main window on a real server.
#include "listsfixture.h"

#include "platform/dataset/clientdataset.h"
#include "platform/datasetwidgets/datasetmodel.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/groupbybox.h"
#include "platform/ui/grid/grouptreemodel.h"
#include "platform/ui/testing/formdriver.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using tk::client::EntityKind;
using tk::dataset::ClientDataSet;
using tk::ui::ListActions;
using tk::ui::ListForm;
using tk::ui::testing::clickButton;

namespace {

struct ListCase
{
    const char* name;
    EntityKind kind;
    const char* caption;
    const char* tab;
    const char* columns; // the captions shown, in grid order
    const char* selectCaption; // empty: the list never picks; the browse-only lists say "&Select"
    const char* keyCommands; // what F6, Insert, Enter and Delete run, in that order
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// F6 and Insert both run "add", Enter runs "edit" and Delete runs "delete", which is the order in
// which the key test presses them; each picking list shares this string.
constexpr const char* kPickerKeys = "add,add,edit,delete";

// Statuses and OrderCategories have an empty selectCaption and keyCommands, so the tests expect no
// Select button in either mode, no command from any key and no popup menu for them.
const ListCase kLists[] = {
    {"Clients", EntityKind::Client, "Search Contact", "Contacts",
     "Code|Name|First Name|Last Name|Mailing|Street Address|City|State|Zip Code|Country|Phone 1|Extension|Fax|"
     "Phone 2|Phone 3|Email|Tech notes|General notes|Contract",
     "&Select Contact", kPickerKeys},
    {"Technicians", EntityKind::Technician, "Search Technician", "Technician",
     "Code|Actived|Nome|First Name|Last Name|Mailing Address|Street Address|City|State|ZipCode|Country|Phone|Fax|Email",
     "&Select Technician", kPickerKeys},
    {"Parts", EntityKind::Part, "Parts", "Parts List",
     "Code|Description|Cost|Retail|Part Details|Active|Balance|Vendor Code|Category", "&Select Part", kPickerKeys},
    {"Services", EntityKind::Service, "Services", "Services", "Code|Description|Retail|Cust|Not Flate Charge|Actived",
     "&Select Service", kPickerKeys},
    {"TravelRates", EntityKind::TravelRate, "Travel Rates", "Travel Rates List",
     "Code|Description|Rate / Charge|Cost|Flate Charge|Active rate", "&Select", kPickerKeys},
    {"Users", EntityKind::User, "Search Users", "Users", "Code|Name|Username|User Type", "&Select", kPickerKeys},
    {"PartCategories", EntityKind::PartCategory, "Parts Category", "Parts List", "Code|Category|Detail", "&Select",
     kPickerKeys},
    {"Vendors", EntityKind::Vendor, "Vendors", "Vendors List",
     "Code|Company Name|Contact Name|Phone|Fax|Email|Website|Address|Details", "&Select", kPickerKeys},
    {"UserTypes", EntityKind::UserType, "Users Type", "User Type List", "Code|User Type", "&Select", kPickerKeys},
    {"Contracts", EntityKind::Contract, "Contracts", "Contract List", "Code|Contract Name|Terms", "&Select",
     kPickerKeys},
    {"Companies", EntityKind::Company, "Company Details", "Details", "Company Name|Details|Logo|Active", "&Select",
     kPickerKeys},
    {"Statuses", EntityKind::Status, "Status", "Information", "Status", "", ""},
    {"OrderCategories", EntityKind::OrderCategory, "Taskarion Categories", "Category List", "Category", "", ""},
};

// Builds each list straight from the entity table with commands that only record themselves, so a
// test can check which command a key or button ran without opening any edit form or question box.
class EveryList : public ListsFixture, public ::testing::WithParamInterface<ListCase>
{
protected:
    // The "add", "edit" and "delete" lambdas of makeList append here in the order the form runs
    // them, and the key test reads the list back joined by commas after the form closes.
    QStringList commands;

    // The list the entity table plugs in, with commands that only say they ran.
    std::unique_ptr<ListForm> makeList(int mode)
    {
        const tk::ui::Entity& entity = window->commands().entity(GetParam().kind);
        // EXPECT rather than ASSERT, so a list that the main window does not offer still gets its
        // form built and checked.
        EXPECT_TRUE(window->commands().isOffered({GetParam().kind, tk::client::Action::List}))
            << "the menu command opens it";
        // The fourth ListActions member is left empty; the window is passed as the form's parent.
        std::unique_ptr<ListForm> form(entity.listForm(
            entity.dataSet(),
            ListActions{
                [this] { commands << "add"; }, [this] { commands << "edit"; }, [this] { commands << "delete"; }, {}},
            window.get()));
        // Set after construction and before the form is shown; mode 1 is the picking mode, since
        // only there does SelectShowsInPickModeOnly expect a Select button, and mode 2 only
        // browses.
        form->SearchMode = mode;
        return form;
    }

    // Reads the header of each column the grid does not hide, left to right, so a hidden column
    // never appears in the string compared with ListCase::columns.
    static QStringList shownCaptions(const tk::ui::DataGrid& grid)
    {
        QStringList captions;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (!grid.isColumnHidden(c))
                captions << grid.model()->headerData(c, Qt::Horizontal).toString();
        return captions;
    }
};

// The handler runs while the form is modal, checks its title, first tab, visible captions, colours
// and group box, then closes it with "&Close"; after that the form must report nothing picked.
TEST_P(EveryList, ShowsItsCaptionsAndEveryColumnOverAFieldOfItsDataSet)
{
    auto form = makeList(2);
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        auto& list = static_cast<ListForm&>(dialog);
        EXPECT_EQ(list.windowTitle(), GetParam().caption);
        auto* tabs = list.findChild<QTabWidget*>("TePageControl1");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), GetParam().tab);
        EXPECT_EQ(shownCaptions(*list.grid()).join('|'), GetParam().columns);
        // Every column of the data model, hidden or not, must map to a field of the dataset:
        // fieldOf gives a negative value when it does not, and the message names the column's
        // field.
        const tk::dataset::DataSetModel& model = *list.grid()->dataModel();
        for (int c = 0; c < model.columnCount(); ++c)
            EXPECT_GE(model.fieldOf(c), 0) << model.column(c).field.toStdString() << " is no field of the dataset";
        EXPECT_EQ(list.grid()->palette().color(QPalette::AlternateBase),
                  list.grid()->palette().color(QPalette::ToolTipBase))
            << "even rows in the info colour";
        EXPECT_EQ(list.groupByBox() != nullptr, GetParam().kind == EntityKind::Part) << "only the part list groups";
        clickButton(list, "&Close");
    });
    tk::ui::runModal(*form);
    EXPECT_FALSE(form->Picked);
}

// Each mode gets a fresh form and counts the visible buttons whose text starts with "&Select". For
// example, Clients expects {"&Select Contact"} in mode 1 and none in mode 2, and a list with an
// empty selectCaption expects none in either mode.
TEST_P(EveryList, SelectShowsInPickModeOnly)
{
    for (const int mode : {1, 2}) {
        auto form = makeList(mode);
        tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
            QStringList visible;
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (b->isVisible() && b->text().startsWith("&Select"))
                    visible << b->text();
            const bool picks = mode == 1 && *GetParam().selectCaption;
            EXPECT_EQ(visible, picks ? QStringList{GetParam().selectCaption} : QStringList{}) << "mode " << mode;
        });
        tk::ui::runModal(*form);
    }
}

// Six keys go to the grid of a picking-mode form, but only the first four run commands, so Escape
// and F2 add nothing to the list. For example, a picking list ends with "add,add,edit,delete", and
// the form must still be visible and report nothing picked.
TEST_P(EveryList, KeysRunTheCommandsWithoutClosingAndEscapeDoesNothing)
{
    auto form = makeList(1);
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        auto& list = static_cast<ListForm&>(dialog);
        for (const int key : {Qt::Key_F6, Qt::Key_Insert, Qt::Key_Return, Qt::Key_Delete, Qt::Key_Escape, Qt::Key_F2})
            QTest::keyClick(list.grid(), Qt::Key(key));
        EXPECT_TRUE(list.isVisible()) << "no key closes a list";
    });
    tk::ui::runModal(*form);
    EXPECT_EQ(commands.join(','), GetParam().keyCommands);
    EXPECT_FALSE(form->Picked);
}

// A list with empty keyCommands must have no popup menu. Every other list must have exactly one
// action, "Print Grid".
TEST_P(EveryList, ThePopupMenuPrintsTheGridExceptOnThePlainLists)
{
    const bool plain = !*GetParam().keyCommands;
    showList(GetParam().kind, 2, [&](ListForm& list) {
        QMenu* menu = list.grid()->popupMenu();
        ASSERT_EQ(menu != nullptr, !plain);
        if (menu) {
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions().front()->text(), "Print Grid");
        }
    });
}

// Each generated test takes the ListCase name, so a failure reads as Lists/EveryList.X/Clients.
INSTANTIATE_TEST_SUITE_P(Lists, EveryList, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

// --- picking

TEST_F(ListsFixture, SelectReturnsTheCurrentRowsCodeAndNameAndCloseReturnsNothingPicked)
{
    // Typing "bo" into the grid searches the name column and makes Bolt the current row, so Select
    // must return its code 9 and its name; the second showing closes without a pick.
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (7, 'Acme', false), (9, 'Bolt', false)");
    const tk::ui::Pick chosen = showList(EntityKind::Client, 1, [](ListForm& list) {
        list.grid()->setSearchColumn(list.grid()->columnOf("C_Nome"));
        QTest::keyClicks(list.grid(), "bo");
        clickButton(list, "&Select Contact");
    });
    EXPECT_TRUE(chosen.picked);
    EXPECT_EQ(chosen.code, 9);
    EXPECT_EQ(chosen.name, "Bolt");

    const tk::ui::Pick closed = showList(EntityKind::Client, 1, [](ListForm& list) { clickButton(list, "&Close"); });
    EXPECT_FALSE(closed.picked);
}

TEST_F(ListsFixture, DeleteInAListRunsTheMainWindowsDeleteWithItsQuestion)
{
    exec("insert into vendors (c_codvendor, c_compname, c_excluido) values (3, 'Parts Co', false)");
    // The queued No answers the one question the Delete key raises, so the vendor row stays
    // undeleted; the texts check proves that exactly one question came, with that wording.
    messages.queueAnswer(tk::ui::MessageResult::No);
    showList(EntityKind::Vendor, 2, [](ListForm& list) {
        QTest::keyClick(list.grid(), Qt::Key_Delete);
        clickButton(list, "&Close");
    });
    EXPECT_EQ(messages.texts(), QStringList{"Are you sure about to delete selected Vendor ?"});
    EXPECT_EQ(stored("select count(*) from vendors where c_codvendor=3 and c_excluido=false"), "1") << "No keeps it";
}

// --- loading

struct LoadCase
{
    // fetchesAgain says whether the second showing of the list must include the row inserted
    // between the two showings.
    const char* name;
    EntityKind kind;
    const char* insert; // a row another client adds while the list is closed
    bool fetchesAgain;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ListLoad : public ListsFixture, public ::testing::WithParamInterface<LoadCase>
{
};

// The row count is read once per showing of the list; the insert happens while no list is open.
// For example, a list that fetches again goes from n rows to n+1, and the technician and contract
// lists stay at n.
TEST_P(ListLoad, ShowingAListAgainFetchesWhatAnotherClientAddedUnlessItKeepsItsRows)
{
    int before = -1;
    showList(GetParam().kind, 2, [&](ListForm& list) { before = list.grid()->model()->rowCount(); });
    exec(GetParam().insert);
    int after = -1;
    showList(GetParam().kind, 2, [&](ListForm& list) { after = list.grid()->model()->rowCount(); });
    EXPECT_EQ(after, before + (GetParam().fetchesAgain ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListLoad,
    ::testing::Values(
        LoadCase{"Clients", EntityKind::Client,
                 "insert into clientes (c_codcli, c_nome, c_excluido) values (50, 'New', false)", true},
        LoadCase{"Parts", EntityKind::Part,
                 "insert into parts (c_codpart, c_description, c_excluido) values (50, 'Nut', false)", true},
        LoadCase{"Companies", EntityKind::Company, "insert into corporate (c_codemp, c_empresa) values (50, 'Other')",
                 true},
        LoadCase{"Statuses", EntityKind::Status,
                 "insert into status (c_codstatus, c_nome, c_excluido) values (50, 'Late', false)", true},
        LoadCase{"TechniciansKeepTheirRows", EntityKind::Technician,
                 "insert into techs (c_codtech, c_nome, c_excluido) values (50, 'Ann', false)", false},
        LoadCase{"ContractsKeepTheirRows", EntityKind::Contract,
                 "insert into contracts (c_codcontrato, c_contrato, c_excluido) values (50, 'Gold', false)", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- companies

TEST_F(ListsFixture, ActivationLeavesExactlyTheChosenCompanyActive)
{
    // Two companies start out active, so the check at the end proves that activation clears the
    // others as well as setting the chosen one: group_concat over the active rows must give just
    // "3".
    exec("insert into corporate (c_codemp, c_empresa, c_ativa) values (1, 'Alpha', true), (2, 'Beta', true), "
         "(3, 'Gamma', false)");
    showList(EntityKind::Company, 2, [](ListForm& list) {
        ASSERT_TRUE(list.grid()->dataSet()->locate("C_CodEmp", 3));
        clickButton(list, "Set as Active Company");
        EXPECT_TRUE(list.grid()->dataSet()->locate("C_CodEmp", 3));
        EXPECT_TRUE(list.grid()->dataSet()->value("C_ativa").toBool()) << "the list shows the change";
    });
    EXPECT_EQ(stored("select group_concat(c_codemp) from corporate where c_ativa"), "3");
}

// On an empty list the button must neither reach the server nor show a box. With rows present, the
// setCurrentUser call made before the second showing leads to the access-denied message, and
// company 1 stays the only active one.
TEST_F(ListsFixture, ActivationOnAnEmptyListOrWithoutTheRightChangesNothing)
{
    showList(EntityKind::Company, 2, [](ListForm& list) { clickButton(list, "Set as Active Company"); });
    EXPECT_FALSE(serverCalls.calls().contains("Ativar_empresa_selecionada")) << "nothing on an empty list";
    EXPECT_TRUE(messages.boxes().isEmpty());

    exec("insert into corporate (c_codemp, c_empresa, c_ativa) values (1, 'Alpha', true), (2, 'Beta', false)");
    geral->setCurrentUser(0, 5);
    showList(EntityKind::Company, 2, [](ListForm& list) {
        ASSERT_TRUE(list.grid()->dataSet()->locate("C_CodEmp", 2));
        clickButton(list, "Set as Active Company");
    });
    EXPECT_EQ(messages.texts(), QStringList{"Access denied! Contact administrator"});
    EXPECT_EQ(stored("select group_concat(c_codemp) from corporate where c_ativa"), "1");
}

// --- clients

TEST_F(ListsFixture, TheClientListShowsCountryAndContractNamesAndNoPasswordIsListedForUsers)
{
    // The contract is stored first and the contracts dataset is opened or refreshed, so the
    // client's contract column can show the name "Gold" instead of code 4.
    exec("insert into contracts (c_codcontrato, c_contrato, c_excluido) values (4, 'Gold', false)");
    exec("insert into clientes (c_codcli, c_nome, c_country, c_contract, c_excluido) values (7, 'Acme', 3, 4, false)");
    ClientDataSet& contracts = taskarions->cds_contracts();
    contracts.isActive() ? contracts.refresh() : contracts.open();
    showList(EntityKind::Client, 2, [](ListForm& list) {
        const auto* model = list.grid()->model();
        const int country = list.grid()->columnOf("C_country");
        const int contract = list.grid()->columnOf("c_contract");
        EXPECT_EQ(model->index(0, contract).data().toString(), "Gold");
        EXPECT_EQ(model->index(0, country).data().toString(), "Austria") << "the country's name, not its code";
    });
    // columnOf returns -1 when the user list has no column for the password field at all, not
    // merely a hidden one.
    showList(EntityKind::User, 2, [](ListForm& list) { EXPECT_EQ(list.grid()->columnOf("C_password"), -1); });
}

// A long client list comes a packet at a time; a search reaches the clients not fetched yet, and a
// client another user adds shows when the list is shown again.
TEST_F(ListsFixture, ALongClientListShowsItsFirstPacketAndASearchFindsClientsBeyondIt)
{
    // A recursive query inserts 250 clients, codes 1 to 250, each named "Client " followed by its
    // code.
    exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250) "
         "insert into clientes (c_codcli, c_nome, c_excluido) select i, 'Client ' || i, false from n");
    // Set only by the first showing, so it records how many rows were there before any search ran.
    int shownFirst = -1;
    const auto pickByName = [&](const char* typed) {
        return showList(EntityKind::Client, 1, [&](ListForm& list) {
            if (shownFirst < 0)
                shownFirst = list.grid()->model()->rowCount();
            list.grid()->setSearchColumn(list.grid()->columnOf("C_Nome"));
            QTest::keyClicks(list.grid(), typed);
            clickButton(list, "&Select Contact");
        });
    };
    EXPECT_EQ(pickByName("client 24").code, 24);
    EXPECT_GT(shownFirst, 0);
    // A first showing with fewer than 250 rows proves the list arrives in packets, and the later
    // search for "client 240" proves that a search reaches rows not yet fetched.
    EXPECT_LT(shownFirst, 250) << "the first rows show before the rest are here";
    EXPECT_EQ(pickByName("client 240").code, 240);

    // Zed, code 251, is added after the list has been shown; the next showing must find it by its
    // first letters.
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (251, 'Zed', false)");
    const tk::ui::Pick added = pickByName("ze");
    EXPECT_TRUE(added.picked);
    EXPECT_EQ(added.code, 251);
    EXPECT_EQ(added.name, "Zed");
}

// A window without its report module cannot print a contact: the button is there, disabled.
TEST_F(ListsFixture, PrintContactNeedsTheClientReport)
{
    showList(EntityKind::Client, 2, [](ListForm& list) {
        // The print button is found by its object name and must exist with its caption, yet be
        // disabled.
        auto* print = list.findChild<QPushButton*>("TeButton7");
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->text(), "&Print Contact");
        EXPECT_FALSE(print->isEnabled());
    });
}

TEST_F(ListsFixture, ThePartListGroupedByCategoryShowsOneGroupRowPerCategory)
{
    // Bolts (code 1) holds M6 and M10, and Nuts (code 2) holds M8, which gives the group rows
    // "Bolts (2)" and "Nuts (1)".
    exec("insert into categopart (c_codcategopart, c_categoria, c_excluido) values (1, 'Bolts', false), "
         "(2, 'Nuts', false)");
    exec("insert into parts (c_codpart, c_description, c_codcatego, c_excluido) values (1, 'M6', 1, false), "
         "(2, 'M8', 2, false), (3, 'M10', 1, false)");
    // Opening or refreshing the category dataset lets the group rows show category names instead
    // of codes.
    ClientDataSet& categories = taskarions->cds_Categopart();
    categories.isActive() ? categories.refresh() : categories.open();
    const tk::ui::Pick pick = showList(EntityKind::Part, 1, [](ListForm& list) {
        tk::ui::GroupByBox& box = *list.groupByBox();
        box.groupBy(list.grid()->columnOf("C_CodCatego"));
        const QAbstractItemModel& groups = *box.groupedModel();
        QStringList rows;
        for (int r = 0; r < groups.rowCount(); ++r)
            rows << groups.index(r, 0).data().toString();
        EXPECT_EQ(rows, (QStringList{"Category: Bolts (2)", "Category: Nuts (1)"}));
        // The first child of the second group row is M8 under Nuts, so Select must pick part code
        // 2, the row chosen in the tree rather than the grid's row.
        box.groupedView()->setCurrentIndex(groups.index(0, 0, groups.index(1, 0)));
        clickButton(list, "&Select Part");
    });
    EXPECT_EQ(pick.code, 2) << "the row chosen among the groups is the one picked";
}

} // namespace
