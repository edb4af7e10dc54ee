/*
 * Drives a DataGrid over a work-order dataset fetched in packets of 10 and checks several
 * behaviours: the link between the grid's current row and the dataset's, incremental search,
 * header sorting, key routing, the popup menu, presorted fetching and export. Each test shows the
 * fixture form with n orders; order codes start at 1, so view row r of an unsorted grid holds
 * order r + 1. Parameterised suites name each test after its case's name field.
 */
#include "platform/ui/grid/tests/datagridfixture.h"

#include "platform/testsupport/waituntil.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <functional>

using tk::ui::GridExport;

namespace {

using namespace datagridtest;

TEST_F(DataGridTest, SelectedRowAndCurrentRowFollowEachOtherWithoutFetchingEverything)
{
    // Opening fetches only the first packet of 10, which the recordCount checks below count from.
    show(25);
    EXPECT_EQ(grid->currentIndex().row(), 0) << "the dataset's first row is selected on showing";
    EXPECT_TRUE(gridRowSelected(0));

    clickRow(3);
    EXPECT_EQ(list.currentRow(), 3);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 4);
    // Row 4 lies inside the first packet, so the count stays at 10.
    EXPECT_EQ(list.recordCount(), 10) << "selecting rows fetches nothing";

    ASSERT_TRUE(list.moveTo(7));
    EXPECT_EQ(grid->currentIndex().row(), 7);
    EXPECT_TRUE(gridRowSelected(7));
    EXPECT_FALSE(gridRowSelected(4));

    list.moveTo(9);
    // Row 9 is the last one fetched, so next() pulls rows 10 to 19: the count becomes 20 and row
    // 10 holds order 11.
    list.next(); // past the rows fetched: one more packet
    EXPECT_EQ(list.recordCount(), 20);
    EXPECT_EQ(list.currentRow(), 10);
    EXPECT_EQ(gridCode(), 11);
    EXPECT_TRUE(gridRowSelected(10));

    QList<int> scrolledTo;
    list.setAfterScroll([&](ClientDataSet& ds) { scrolledTo << ds.value("C_CodWork").toInt(); });
    // Order 11 at row 10 is removed. Only one scroll, to order 12 sliding into row 10, may happen;
    // a scroll to order 10 would mean the grid's passing selection moved the dataset.
    list.remove(); // the selection jumps to the row above meanwhile: that must not move the dataset
    list.setAfterScroll({});
    EXPECT_EQ(scrolledTo, QList<int>{12});
    EXPECT_EQ(currentCode(), 12);
    EXPECT_EQ(gridCode(), 12);
    list.cancelUpdates();

    list.moveTo(5);
    list.refresh();
    EXPECT_EQ(grid->currentIndex().row(), list.currentRow());
    EXPECT_TRUE(gridRowSelected(list.currentRow()));
    clickRow(2);
    // View row 2 holds order 3.
    EXPECT_EQ(currentCode(), 3) << "the link holds after a refresh";
}

TEST_F(DataGridTest, ARefusedPostKeepsTheGridOnTheEditedRow)
{
    show(5);
    // Every post throws, so leaving the edited row, which posts it, is refused.
    list.setBeforePost([](ClientDataSet&) { throw DataSetError("Description is required"); });
    clickRow(2);
    list.edit();
    list.setValue("C_ShortDescription", "changed");

    clickRow(4);
    // Lets queued selection updates settle before the grid is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(list.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(grid->currentIndex().row(), 2) << "the grid shows the row the dataset is on";
    EXPECT_TRUE(gridRowSelected(2));
    EXPECT_FALSE(gridRowSelected(4));
    // The refused post is shown once, as a crash-report box carrying the exception text.
    const auto crashes = recorder.boxesOf(tk::ui::MessageStyle::CrashReport);
    ASSERT_EQ(crashes.size(), 1);
    EXPECT_TRUE(crashes[0].text.contains("Description is required")) << crashes[0].text.toStdString();
}

struct SearchCase
{
    const char* name;
    Column column;
    const char* typed;
    int code; // of the row found
    const char* kept; // the search text afterwards
    // Read through recordCount after typing; it shows how many packets the search pulled in.
    int fetched; // rows fetched by then
};

class IncrementalSearch : public DataGridTest, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(IncrementalSearch, FindsTheFirstRowWhoseTextStartsWithWhatWasTyped)
{
    const SearchCase& c = GetParam();
    show(40);
    grid->setIncrementalSearch(true);
    grid->setSearchColumn(c.column);
    // Keys go one by one, each extending the search text.
    type(QString::fromUtf8(c.typed));
    EXPECT_EQ(currentCode(), c.code);
    EXPECT_EQ(gridCode(), c.code);
    EXPECT_EQ(grid->searchText(), QString::fromUtf8(c.kept));
    EXPECT_EQ(list.recordCount(), c.fetched);
}

// "Order 15" lies in the second packet, so 20 rows are fetched, and "oRDER 23" in the third, so
// 40. Status compares the shown name: "Closed" is status 3, first on order 2. "Order 3x" stops on
// order 3 with the x dropped, after searching all 40. "zz" finds nothing, so the text clears and
// the grid stays on order 1.
INSTANTIATE_TEST_SUITE_P(
    DataGrid, IncrementalSearch,
    // Beyond the fetched rows the packets double: 10 more rows, then 20.
    ::testing::Values(SearchCase{"RowInAPacketNotFetchedYet", Description, "oRDER 23", 23, "oRDER 23", 40},
                      SearchCase{"RowInTheNextPacket", Description, "Order 15", 15, "Order 15", 20},
                      SearchCase{"LookUpColumnByTheNameShown", Status, "clo", 2, "clo", 10},
                      SearchCase{"PlainTextColumn", Name, "client 1", 3, "client 1", 10},
                      SearchCase{"KeyMatchingNothingIsDropped", Description, "Order 3x", 3, "Order 3", 40},
                      SearchCase{"NoMatchAnywhereStaysPut", Description, "zz", 1, "", 40}),
    [](const auto& info) { return std::string(info.param.name); });

// A name typed right after a long list opens: the rows up to it come in a few packets that grow,
// not a round trip for every packet of the list's own size.
TEST_F(DataGridTest, ASearchForARowFarBeyondTheFetchedRowsTakesAFewPackets)
{
    show(1000);
    grid->setIncrementalSearch(true);
    grid->setSearchColumn(Description);
    // Counts the dataset's rowsInserted emissions while the search fetches.
    QSignalSpy packets(&list, &ClientDataSet::rowsInserted);
    type("Order 999");
    EXPECT_EQ(currentCode(), 999);
    EXPECT_EQ(gridCode(), 999);
    // With packets doubling from 10, 7 fetches reach row 999 (10+10+20+…+640 = 1290 rows); 12
    // leaves room, whereas fixed packets of 10 would need 99.
    EXPECT_LE(packets.count(), 12) << "packets of 10 rows would take 99";
}

TEST_F(DataGridTest, APauseStartsANewSearchAndBackspaceShortensIt)
{
    show(40);
    grid->setIncrementalSearch(true);
    grid->setSearchColumn(Description);
    // A 30 ms reset lets waitUntil see the text clear quickly; the two type calls must follow each
    // other within it.
    grid->setSearchResetInterval(30);
    type("Order 3");
    type("1");
    EXPECT_EQ(currentCode(), 31) << "keys in quick succession extend the search";
    // Backspace shortens the text and the search runs again, landing back on order 3.
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(grid->searchText(), "Order 3");
    EXPECT_EQ(currentCode(), 3);

    ASSERT_TRUE(tk::testing::waitUntil([&] { return grid->searchText().isEmpty(); }));
    type("Order 1");
    EXPECT_EQ(currentCode(), 1) << "after a pause typing starts from scratch";
}

// A row above the one the search stands on changes between two keys so that it now matches the
// longer text: the next key finds it rather than going on from where the search stood.
struct SearchChangeCase
{
    const char* name;
    std::function<void(ClientDataSet&)> change;
    int code; // of the row found by the next key
};

void PrintTo(const SearchChangeCase& c, std::ostream* os) { *os << c.name; }

class SearchAfterAChange : public DataGridTest, public ::testing::WithParamInterface<SearchChangeCase>
{
};

TEST_P(SearchAfterAChange, FindsTheChangedRowAboveWhereTheSearchStood)
{
    show(40);
    grid->setIncrementalSearch(true);
    grid->setSearchColumn(Description);
    // A minute-long reset so the change between keys cannot start a new search.
    grid->setSearchResetInterval(60'000);
    type("Order 3");
    ASSERT_EQ(currentCode(), 3);
    GetParam().change(list);
    type("9");
    EXPECT_EQ(grid->searchText(), "Order 39");
    EXPECT_EQ(currentCode(), GetParam().code);
    EXPECT_EQ(gridCode(), GetParam().code);
}

// Without a change, "Order 39" goes on down from order 3 to 39. An edited order 1, or a new order
// 100 inserted above it, now matches and must be found first, so earlier texts cannot be reused.
INSTANTIATE_TEST_SUITE_P(DataGrid, SearchAfterAChange,
                         ::testing::Values(SearchChangeCase{"NoChangeGoesOnDownTheList", [](ClientDataSet&) {}, 39},
                                           SearchChangeCase{"RowAboveEdited",
                                                            [](ClientDataSet& ds) {
                                                                ds.first();
                                                                ds.edit();
                                                                ds.setValue("C_ShortDescription", "Order 39, moved up");
                                                                ds.post();
                                                            },
                                                            1},
                                           SearchChangeCase{"RowInsertedAbove",
                                                            [](ClientDataSet& ds) {
                                                                ds.first();
                                                                ds.insert();
                                                                ds.setValue("C_CodWork", 100);
                                                                ds.setValue("C_ShortDescription", "Order 39, new");
                                                                ds.setValue("c_excluido", false);
                                                                ds.post();
                                                            },
                                                            100}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SortCase
{
    const char* name;
    Column column;
    int clicks; // 1 ascending, 2 descending
    int firstCode;
};

class Sorting : public DataGridTest, public ::testing::WithParamInterface<SortCase>
{
};

TEST_P(Sorting, HeaderClickSortsTheViewAndKeepsTheCurrentRowLink)
{
    const SortCase& c = GetParam();
    show(25);
    grid->setSortingEnabled(true);
    // Enabling sorting without choosing a column leaves order 1 on top.
    EXPECT_EQ(codeAt(0), 1) << "enabling sorting alone keeps the dataset's order";
    clickRow(4);
    ASSERT_EQ(currentCode(), 5);

    for (int i = 0; i < c.clicks; ++i)
        clickHeader(c.column);
    // Any sort fetches all 25 rows, not just the first packet.
    EXPECT_EQ(list.recordCount(), 25) << "a sort covers the whole selection";
    EXPECT_EQ(codeAt(0), c.firstCode);
    EXPECT_EQ(currentCode(), 5) << "sorting does not move the dataset";
    EXPECT_EQ(gridCode(), 5);
    EXPECT_TRUE(gridRowSelected(grid->currentIndex().row()));

    clickRow(0);
    EXPECT_EQ(currentCode(), c.firstCode);
    // Dataset row 10 is order 11 whatever the view's order.
    list.moveTo(10);
    EXPECT_EQ(gridCode(), 11);
    EXPECT_EQ(list.value("C_CodWork").toInt(), 11) << "the dataset keeps its own order";
}

// Descending by code puts 25 first. Status sorts by name, so "Closed" (status 3, i % 3 == 2) puts
// order 2 first. Priority sorts by text, and "Hight" (priority 2) sorts before "Low" and "Medium",
// again putting order 2 first.
INSTANTIATE_TEST_SUITE_P(DataGrid, Sorting,
                         ::testing::Values(SortCase{"CodeDescending", Code, 2, 25},
                                           SortCase{"LookUpByNameNotByCode", Status, 1, 2},
                                           SortCase{"PictureTextByText", Priority, 1, 2},
                                           SortCase{"TextAscending", Name, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataGridTest, EnterAndDoubleClickActivateTheRow)
{
    show(5);
    QSignalSpy activated(grid, &DataGrid::rowActivated);
    QTest::keyClick(grid, Qt::Key_Return);
    // Return and keypad Enter each activate once, so two activations.
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(activated.size(), 2);
    const QModelIndex cell = view().index(3, Description);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    EXPECT_EQ(activated.size(), 3);
    EXPECT_EQ(list.currentRow(), 3) << "the row double-clicked is the one activated";
    EXPECT_TRUE(form.keys.isEmpty()) << "Enter is the grid's own key unless passed through";
}

struct KeyCase
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Keys the grid lets through to the form.
    QSet<int> passed;
    bool reachesForm;
    bool activates;
};

class Keys : public DataGridTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(Keys, PassThroughKeysReachTheFormEvenDuringASearch)
{
    const KeyCase& c = GetParam();
    show(5);
    grid->setIncrementalSearch(true);
    grid->setSearchColumn(Description);
    grid->setPassThroughKeys(c.passed);
    QSignalSpy activated(grid, &DataGrid::rowActivated);
    type("Order 3");
    QTest::keyClick(grid, c.key, c.modifiers);
    EXPECT_EQ(form.keys.contains(c.key), c.reachesForm);
    EXPECT_EQ(activated.size(), c.activates ? 1 : 0);
    // The search text stays "Order 3", so the grid is still on order 3.
    EXPECT_EQ(currentCode(), 3) << "a key the grid lets through does nothing in it";
}

// Modifiers are ignored when matching: Ctrl+F5 passes as F5, Shift+Delete as Delete, and keypad
// Enter counts as Return. A passed Return no longer activates the row.
INSTANTIATE_TEST_SUITE_P(
    DataGrid, Keys,
    ::testing::Values(
        KeyCase{"DeletePassed", Qt::Key_Delete, {}, {Qt::Key_Delete, Qt::Key_F5}, true, false},
        KeyCase{"InsertPassed", Qt::Key_Insert, {}, {Qt::Key_Insert}, true, false},
        KeyCase{"CtrlF5PassedAsF5", Qt::Key_F5, Qt::ControlModifier, {Qt::Key_F5}, true, false},
        KeyCase{"ShiftDeletePassedAsDelete", Qt::Key_Delete, Qt::ShiftModifier, {Qt::Key_Delete}, true, false},
        KeyCase{"EnterPassedDoesNotActivate", Qt::Key_Return, {}, {Qt::Key_Return}, true, false},
        KeyCase{"KeypadEnterPassedWithEnter", Qt::Key_Enter, Qt::KeypadModifier, {Qt::Key_Return}, true, false},
        KeyCase{"EnterNotPassedActivates", Qt::Key_Return, {}, {Qt::Key_Delete}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataGridTest, PopupMenuOpensOnTheRowUnderTheMouse)
{
    show(8);
    QMenu menu;
    int printedCode = 0;
    QObject::connect(menu.addAction("Print Grid"), &QAction::triggered, [&] { printedCode = currentCode(); });
    grid->setPopupMenu(&menu);

    const QPoint at = grid->visualRect(view().index(4, Description)).center();
    // The right click first makes row 4 (order 5) current; the context-menu event is then sent
    // directly so the menu opens there.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    EXPECT_TRUE(event.isAccepted());
    ASSERT_TRUE(menu.isVisible());
    menu.actions().first()->trigger();
    menu.close();
    EXPECT_EQ(printedCode, 5);
}

TEST_F(DataGridTest, SortedInTheOrderRowsArriveInTheGridStillFetchesPacketByPacket)
{
    show(25);
    grid->setPresortedColumn(Code);
    grid->setSortingEnabled(true);
    // Ascending by the presorted column is the order rows already arrive in.
    grid->sortByColumn(Code, Qt::AscendingOrder);
    list.refresh();
    QCoreApplication::processEvents();
    // That order needs no full fetch, so only the visible packets come.
    EXPECT_LT(list.recordCount(), 25) << "opening fetched only what the view shows";
    EXPECT_EQ(codeAt(0), 1);

    grid->scrollToBottom();
    while (grid->model()->canFetchMore({}))
        grid->model()->fetchMore({});
    QCoreApplication::processEvents();
    ASSERT_EQ(list.recordCount(), 25);
    for (int row = 0; row < 25; ++row)
        ASSERT_EQ(codeAt(row), row + 1) << "later packets follow the rows already shown";

    list.refresh();
    grid->sortByColumn(Code, Qt::DescendingOrder);
    // Descending order cannot follow the arriving rows, so the whole selection is fetched at once.
    EXPECT_EQ(list.recordCount(), 25) << "any other order needs the whole selection";
    EXPECT_EQ(codeAt(0), 25);
}

TEST_F(DataGridTest, ExportHandsEveryRowInDisplayOrderWithLookUpsResolved)
{
    show(25);
    grid->sortByColumn(Code, Qt::DescendingOrder);
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(Name),
                                          grid->horizontalHeader()->visualIndex(Description));
    list.refresh(); // back to the first packet: the export must fetch the rest itself
    QCoreApplication::processEvents();

    GridExport exported;
    int calls = 0;
    grid->exportRows([&](const GridExport& e) {
        exported = e;
        ++calls;
    });
    ASSERT_EQ(calls, 1);
    QStringList captions, fields;
    for (const auto& c : exported.columns) {
        captions << c.caption;
        fields << c.field;
    }
    // Name was moved in front of Description, so "Client" stands second; the hidden C_CodCli
    // column is left out.
    EXPECT_EQ(captions, (QStringList{"Taskarion", "Client", "Description", "Status", "Scheduled", "Priority"}))
        << "visible columns as they stand on screen";
    EXPECT_EQ(fields.first(), "C_CodWork");
    ASSERT_EQ(exported.rows.size(), 25);
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(exported.rows[r][0].value.toInt(), 25 - r) << "row " << r;

    const auto& first = exported.rows.first(); // order 25: client 2, status 2, not scheduled, priority 1
    QStringList texts;
    for (const auto& cell : first)
        texts << cell.text;
    // Order 25 is odd, so "False"; priority 1 shows "Medium" and status 2 "Waiting".
    EXPECT_EQ(texts, (QStringList{"25", "Client 2", "Order 25", "Waiting", "False", "Medium"}));
    EXPECT_EQ(first[3].value, QVariant(2)) << "the code behind the look-up goes along";
    // Row 1 is order 24, which is even and so scheduled.
    EXPECT_EQ(exported.rows[1][4].text, "True");
}

} // namespace
