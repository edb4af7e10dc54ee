/*
 * Runs each ModelCase's action on a 25-order grid with sorting enabled while
 * QAbstractItemModelTester checks the grid's sort model. It then checks that the view lists
 * exactly the dataset's codes and that the selected row is the dataset's current row. The cases
 * cover fetching, sorting, grouping, inserts, deletes, edits, filters, incremental search, close
 * and open, and refresh, each as a lambda over the grid and the dataset.
 */
#include "platform/ui/grid/tests/datagridfixture.h"

#include "platform/ui/grid/gridsortmodel.h"

#include <QAbstractItemModelTester>
#include <algorithm>
#include <functional>

namespace {

using namespace datagridtest;
using tk::ui::GridSortModel;

// What the user (or a form through the dataset) does to a grid of 25 work orders, 10 of them
// fetched, while QAbstractItemModelTester watches the sort model. The tester stops the process at
// the first signal or answer of the model that breaks the item model contract.
struct ModelCase
{
    const char* name;
    std::function<void(DataGrid&, ClientDataSet&)> act;
    int current = 0; // the code of the dataset's row afterwards (0: any)
    int first = 0; // the code of the view's first row afterwards (0: any)
};

// Prints the case name, so gtest need not dump the std::function member.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class UnderModelTester : public DataGridTest, public ::testing::WithParamInterface<ModelCase>
{
protected:
    // Sorted so the comparison ignores view order; a missing or doubled row still makes the lists
    // differ.
    QList<int> codesShown() const
    {
        QList<int> codes;
        for (int row = 0; row < view().rowCount(); ++row)
            codes << codeAt(row);
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    QList<int> codesHeld() const
    {
        QList<int> codes = column(list, "C_CodWork");
        std::sort(codes.begin(), codes.end());
        return codes;
    }
};

TEST_P(UnderModelTester, TheSortModelKeepsTheItemModelContract)
{
    show(25);
    grid->setSortingEnabled(true);
    // Fatal mode stops the process at the first contract breach.
    QAbstractItemModelTester tester(grid->sortModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    GetParam().act(*grid, list);
    // Lets deferred model updates run so the tester sees them too.
    QCoreApplication::processEvents();
    if (GetParam().current) {
        EXPECT_EQ(currentCode(), GetParam().current);
    }
    if (GetParam().first) {
        EXPECT_EQ(codeAt(0), GetParam().first);
    }

    EXPECT_EQ(codesShown(), codesHeld()) << "the view shows each row of the dataset once";
    // Skipped when the dataset has no current row, as after DeleteEveryRow.
    if (list.currentRow() >= 0) {
        EXPECT_EQ(gridCode(), currentCode()) << "the selected row is the dataset's current row";
    }
}

// Expects the dataset to be inserting or appending; it posts a row with status 1.
void addOrder(ClientDataSet& ds, int code, const QString& description)
{
    ds.setValue("C_CodWork", code);
    ds.setValue("C_ShortDescription", description);
    ds.setValue("C_Status", 1);
    ds.setValue("c_excluido", false);
    ds.post();
}

// In a view sorted by description, order 21 gets a description that sorts first; kept or cancelled.
void retitleOrder21(DataGrid& grid, ClientDataSet& ds, bool keep)
{
    grid.sortByColumn(Description, Qt::AscendingOrder);
    // Dataset row 20 is order 21.
    ds.moveTo(20);
    ds.edit();
    ds.setValue("C_ShortDescription", "A first order");
    if (keep)
        ds.post();
    else
        ds.cancel();
}

void sortDescending(DataGrid& grid) { grid.sortByColumn(Code, Qt::DescendingOrder); }

INSTANTIATE_TEST_SUITE_P(
    DataGrid, UnderModelTester,
    ::testing::Values(ModelCase{"FetchPacketByPacket",
                                [](DataGrid& grid, ClientDataSet&) {
                                    while (grid.model()->canFetchMore({}))
                                        grid.model()->fetchMore({});
                                }},
                      ModelCase{"SortByEachColumnBothWays",
                                [](DataGrid& grid, ClientDataSet&) {
                                    for (const Column c : {Code, Description, Status, Name, Scheduled, Priority}) {
                                        grid.sortByColumn(c, Qt::AscendingOrder);
                                        grid.sortByColumn(c, Qt::DescendingOrder);
                                    }
                                }},
                      ModelCase{"GroupAndUngroup",
                                [](DataGrid& grid, ClientDataSet&) {
                                    GridSortModel& model = *grid.sortModel();
                                    sortDescending(grid);
                                    // Ungrouping must restore the descending code order, with 25
                                    // on top.
                                    model.setGroupColumns({Status});
                                    model.setGroupColumns({});
                                },
                                0, 25},
                      ModelCase{"InsertAndDeleteInGroups",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    // Rows are inserted and deleted while the view is grouped by
                                    // status and schedule.
                                    grid.sortModel()->setGroupColumns({Status, Scheduled});
                                    ds.moveTo(7);
                                    ds.insert();
                                    addOrder(ds, 100, "Order 100");
                                    ds.moveTo(3);
                                    ds.remove();
                                }},
                      ModelCase{"PresortedRefreshFetchesAsTheViewScrolls",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    // Ascending by the presorted code lets the refresh fetch
                                    // packet by packet as the view scrolls.
                                    grid.setPresortedColumn(Code);
                                    grid.sortByColumn(Code, Qt::AscendingOrder);
                                    ds.refresh();
                                    QCoreApplication::processEvents();
                                    grid.scrollToBottom();
                                    while (grid.model()->canFetchMore({}))
                                        grid.model()->fetchMore({});
                                },
                                0, 1},
                      ModelCase{"FilterAndClearIt",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    sortDescending(grid);
                                    // An empty filter shows every row again.
                                    ds.setFilter("C_Status=2");
                                    ds.setFilter("");
                                }},
                      ModelCase{"EditHidesARowUnderAFilter",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    sortDescending(grid);
                                    ds.setFilter("C_Status=2");
                                    ds.first();
                                    ds.edit();
                                    // Status 3 no longer passes the filter, so the row must leave
                                    // the view.
                                    ds.setValue("C_Status", 3);
                                    ds.post();
                                }},
                      ModelCase{"IncrementalSearchInASortedView",
                                [](DataGrid& grid, ClientDataSet&) {
                                    grid.sortByColumn(Description, Qt::DescendingOrder);
                                    grid.setIncrementalSearch(true);
                                    grid.setSearchColumn(Description);
                                    // In descending description order, "Order 19" sorts before 18
                                    // down to 10 and then 1, so the search stops on order 19.
                                    tk::ui::testing::typeText(grid, "Order 1");
                                },
                                19},
                      ModelCase{"IncrementalSearchFetchesPackets",
                                [](DataGrid& grid, ClientDataSet&) {
                                    // Column -1 clears the sort, so the search walks dataset order
                                    // and fetches packets up to order 23.
                                    grid.sortByColumn(-1, Qt::AscendingOrder);
                                    grid.setIncrementalSearch(true);
                                    grid.setSearchColumn(Description);
                                    tk::ui::testing::typeText(grid, "Order 23");
                                },
                                23},
                      ModelCase{"InsertAndAppendInASortedView",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    sortDescending(grid);
                                    ds.moveTo(4);
                                    ds.insert();
                                    addOrder(ds, 100, "Order 100");
                                    ds.append();
                                    // Order 0 is appended at the dataset's end, while the view
                                    // sorts it last by code.
                                    addOrder(ds, 0, "Order 0");
                                }},
                      ModelCase{"APostedRowTheFilterHidesLeaves",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    sortDescending(grid);
                                    ds.setFilter("C_Status=3");
                                    ds.insert();
                                    addOrder(ds, 100, "Order 100"); // status 1
                                }},
                      ModelCase{"EditAndCancelInASortedView",
                                [](DataGrid& grid, ClientDataSet& ds) { retitleOrder21(grid, ds, false); }, 21},
                      ModelCase{"DeleteEveryRow",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    sortDescending(grid);
                                    while (!ds.isEmpty())
                                        ds.remove();
                                }},
                      ModelCase{"CloseAndOpen",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    sortDescending(grid);
                                    ds.close();
                                    ds.open();
                                }},
                      ModelCase{"EditMovesARowInASortedView",
                                [](DataGrid& grid, ClientDataSet& ds) { retitleOrder21(grid, ds, true); }, 0, 21},
                      ModelCase{"DeleteInASortedView",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    sortDescending(grid);
                                    ds.moveTo(3);
                                    ds.remove();
                                    ds.last();
                                    ds.remove();
                                }},
                      ModelCase{"CancelInsertAndUndoDeletes",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    sortDescending(grid);
                                    ds.moveTo(2);
                                    ds.remove();
                                    ds.insert();
                                    ds.setValue("C_CodWork", 200);
                                    ds.cancel();
                                    ds.cancelUpdates();
                                }},
                      ModelCase{"RefreshSortedAndUnsorted",
                                [](DataGrid& grid, ClientDataSet& ds) {
                                    ds.moveTo(5);
                                    ds.refresh();
                                    sortDescending(grid);
                                    ds.refresh();
                                    QCoreApplication::processEvents(); // the rest of the rows come after the reset
                                    // Re-reads only the current row.
                                    ds.refreshRecord();
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
