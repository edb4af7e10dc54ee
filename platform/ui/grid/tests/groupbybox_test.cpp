/*
 * Tests the grouping box over a data grid with a client fixture holding nine work orders, a status
 * lookup and a scheduled flag. The fixture binds the data to a four-column grid and shows the box,
 * its grouped tree view and the grid in one form. Each test groups through groupBy or hand-built
 * drag-and-drop events, then checks the grouped rows, which view is visible, the export order or
 * the data set's current row.
 */
#include "platform/dataset/tests/clientfixture.h"

#include "platform/datasetwidgets/datasetmodel.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/groupbybox.h"
#include "platform/ui/grid/grouptreemodel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>
#include <QVBoxLayout>

using namespace tk::dataset;
using tk::ui::DataGrid;
using tk::ui::GroupByBox;

namespace {

// Column indexes in the order the columns are given to setDataSet, so groupBy and the drops name
// the same columns.
enum Column { Code, Client, Status, Scheduled };

// Nine work orders: order i belongs to "Client <i % 3 + 1>", has status i % 3 + 1 ("Open",
// "Waiting", "Closed") and is scheduled when i is even.
class GroupByBoxTest : public ClientFixture
{
protected:
    // list feeds the grid; status is only the source the Status column looks its names up in.
    ClientDataSet list, status;
    QWidget form;
    DataGrid* grid = new DataGrid(&form);
    GroupByBox* box = nullptr;

    GroupByBoxTest()
    {
        addStatusProvider("(1, 'Open', false), (2, 'Waiting', false), (3, 'Closed', false)");
        attach(status, "dsp_status");
        status.open();
        addProvider("dsp_Taskarions", workOrderListSql("where wk.c_excluido=false"), {"C_CodWork"});
        attach(list, "dsp_Taskarions", 4);
        addWorkOrders(9);
        // Runs before list.open, so the fetched rows already carry the statuses and flags the
        // tests count on.
        exec("update taskarions set c_status = c_codwork % 3 + 1, c_agendado = (c_codwork % 2 = 0)");
        list.open();
        grid->setDataSet(&list,
                         {{GridColumn::plain("C_CodWork", "Taskarion")},
                          {GridColumn::plain("C_Nome", "Client")},
                          {GridColumn::lookUp("C_Status", "Status", &status, "C_codstatus", "C_nome")},
                          {GridColumn::check("C_Agendado", "Scheduled")}});
        box = new GroupByBox(*grid, &form);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(box);
        layout->addWidget(box->groupedView());
        layout->addWidget(grid);
        form.resize(600, 400);
        // Shown so that isVisible tells which of the grouped view and the grid is on screen; a
        // widget in a hidden window reports false.
        form.show();
    }

    // Display text of the grouped model's top-level rows in column 0, such as "Status: Open (3)".
    QStringList topRows() const
    {
        QStringList rows;
        const QAbstractItemModel& m = *box->groupedModel();
        for (int r = 0; r < m.rowCount(); ++r)
            rows << m.index(r, 0).data().toString();
        return rows;
    }

    // A drag dropped on a widget, as the window system hands it over.
    static void drop(QWidget* target, const QString& mimeType, int column)
    {
        QMimeData data;
        // The column travels as decimal text, so Status arrives as the bytes "2".
        data.setData(mimeType, QByteArray::number(column));
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A drop reaches only a widget that accepted the drag's entry, so the test requires that
        // first.
        ASSERT_TRUE(enter.isAccepted()) << "the target takes the drag";
        QDropEvent dropped(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }
};

TEST_F(GroupByBoxTest, GroupingByAColumnShowsOneCollapsibleGroupRowPerValueWithItsCount)
{
    // Checks the grouped model's consistency on every change for the rest of the test and stops at
    // the first breach.
    const QAbstractItemModelTester tester(box->groupedModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    box->groupBy(Client);
    EXPECT_EQ(topRows(), (QStringList{"Client: Client 1 (3)", "Client: Client 2 (3)", "Client: Client 3 (3)"}))
        << "every row was fetched to make the groups whole";
    EXPECT_TRUE(box->groupedView()->isVisible());
    EXPECT_FALSE(grid->isVisible());
    const QModelIndex first = box->groupedModel()->index(0, 0);
    EXPECT_TRUE(box->groupedView()->isExpanded(first));
    box->groupedView()->collapse(first);
    // A refresh of the data set must neither reopen the collapsed first group nor collapse the
    // second.
    list.refresh();
    EXPECT_FALSE(box->groupedView()->isExpanded(box->groupedModel()->index(0, 0))) << "a collapsed group stays so";
    EXPECT_TRUE(box->groupedView()->isExpanded(box->groupedModel()->index(1, 0)));
}

TEST_F(GroupByBoxTest, ASecondColumnGroupsWithinTheFirst)
{
    // Status groups sort by looked-up name, so Closed (code 3) comes before Open (1) and Waiting
    // (2).
    box->groupBy(Status);
    box->groupBy(Scheduled);
    // Groups follow the text the user reads.
    EXPECT_EQ(topRows(), (QStringList{"Status: Closed (3)", "Status: Open (3)", "Status: Waiting (3)"}));
    const QAbstractItemModel& m = *box->groupedModel();
    const QModelIndex closed = m.index(0, 0); // orders 2, 5 and 8, of which 2 and 8 are scheduled
    QStringList inner;
    for (int r = 0; r < m.rowCount(closed); ++r)
        inner << m.index(r, 0, closed).data().toString();
    EXPECT_EQ(inner, (QStringList{"Scheduled: False (1)", "Scheduled: True (2)"}));
}

TEST_F(GroupByBoxTest, AHeaderDroppedOnTheBoxGroupsAndItsButtonDroppedOnTheRowsUngroups)
{
    drop(box, GroupByBox::groupMimeType(), Status);
    EXPECT_EQ(box->groupColumns(), QList<int>{Status});
    // Dropped on the viewport, which is where a tree view takes drops.
    drop(box->groupedView()->viewport(), GroupByBox::ungroupMimeType(), Status);
    EXPECT_TRUE(box->groupColumns().isEmpty());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(box->groupedView()->isVisible());
}

TEST_F(GroupByBoxTest, ExportWritesEveryRowInGroupOrderCollapsedOrNot)
{
    box->groupBy(Status);
    box->groupedView()->collapseAll();
    QStringList codes;
    grid->exportRows([&](const tk::ui::GridExport& e) {
        for (const auto& row : e.rows)
            codes << row.front().text;
    });
    // Closed holds 2, 5, 8, Open 3, 6, 9 and Waiting 1, 4, 7; collapsed groups still export all
    // their rows.
    EXPECT_EQ(codes.join(','), "2,5,8,3,6,9,1,4,7");
}

TEST_F(GroupByBoxTest, ARowChosenInTheGroupsIsTheDataSetsCurrentRow)
{
    box->groupBy(Client);
    const QAbstractItemModel& m = *box->groupedModel();
    const QModelIndex leaf = m.index(1, 0, m.index(2, 0)); // Client 3: orders 2, 5, 8
    // Choosing the second leaf of Client 3 must move the data set to order 5.
    box->groupedView()->setCurrentIndex(leaf);
    EXPECT_EQ(list.value("C_CodWork").toInt(), 5);
    // The other direction: moving the data set selects the matching leaf.
    list.locate("C_CodWork", 7);
    EXPECT_EQ(box->groupedView()->currentIndex().data().toString(), "7");
}

} // namespace
