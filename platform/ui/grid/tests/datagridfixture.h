/*
 * Test fixture that puts a DataGrid in a form over the dsp_Taskarions list dataset, fetched 10
 * rows per packet, with a status look-up dataset. It has helpers to fill and show the grid, read
 * order codes by view row, and drive the grid with mouse and keys. Crash reports go to a temporary
 * folder, so refused posts can be checked through the message recorder.
 */
#pragma once

#include "platform/dataset/tests/clientfixture.h"

#include "platform/datasetwidgets/datasetmodel.h"
#include "platform/ui/crashreport.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace datagridtest {

using namespace tk::dataset;
using tk::ui::DataGrid;
using tk::ui::DataGridColumn;

// The form around the grid: it records the keys that reach it.
class Form : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

enum Column { Code, Client, Description, Status, Name, Scheduled, Priority };

// Work orders 1..n in packets of 10: order i has status i % 3 + 1 (2 "Waiting", 3 "Closed", 1 "Open"
// in turn), is scheduled when i is even and has priority i % 3.
class DataGridTest : public ClientFixture
{
protected:
    ClientDataSet list, status;
    Form form;
    // The form is the parent, so the grid is deleted with it.
    DataGrid* grid = new DataGrid(&form);
    QTemporaryDir reports;
    tk::ui::testing::MessageRecorder recorder;

    DataGridTest()
    {
        addStatusProvider("(1, 'Open', false), (2, 'Waiting', false), (3, 'Closed', false)");
        attach(status, "dsp_status");
        status.open();
        addProvider("dsp_Taskarions", workOrderListSql("where wk.c_excluido=false"), {"C_CodWork"});
        // 10 is the packet size the fetch counts in the tests are based on.
        attach(list, "dsp_Taskarions", 10);
        tk::ui::setCrashReportFolder(reports.path());
        (new QVBoxLayout(&form))->addWidget(grid);
        form.resize(700, 320);
    }
    // The temporary folder is removed with the fixture, so reports must stop going there.
    ~DataGridTest() override { tk::ui::setCrashReportFolder({}); }

    QList<DataGridColumn> columns()
    {
        QList<QIcon> icons;
        for (int i = 0; i < 3; ++i) {
            QPixmap p(16, 16);
            p.fill(QColor::fromHsv(i * 90, 200, 255));
            icons << QIcon(p);
        }
        // The list follows the Column enum: Client indexes the hidden C_CodCli, while Name indexes
        // the column captioned "Client".
        return {{GridColumn::plain("C_CodWork", "Taskarion"), 86},
                DataGridColumn::hidden("C_CodCli"),
                {GridColumn::plain("C_ShortDescription", "Description"), 203},
                {GridColumn::lookUp("C_Status", "Status", &status, "C_codstatus", "C_nome")},
                {GridColumn::plain("C_Nome", "Client"), 186},
                {GridColumn::check("C_Agendado", "Scheduled"), 86, Qt::AlignCenter},
                {GridColumn::pictureText("C_prioridade", "Priority", icons,
                                         {{1, 0, "Medium"}, {2, 1, "Hight"}, {0, 2, "Low"}})}};
    }

    void show(int orders)
    {
        addWorkOrders(orders);
        // Status, schedule and priority are derived from the code so tests can compute them: order
        // 25 gets status 2, is not scheduled and has priority 1.
        exec("update taskarions set c_status = c_codwork % 3 + 1, c_agendado = (c_codwork % 2 = 0), "
             "c_prioridade = c_codwork % 3");
        list.open();
        grid->setDataSet(&list, columns());
        form.show();
        QCoreApplication::processEvents();
    }

    QAbstractItemModel& view() const { return *grid->model(); }
    // FieldValueRole gives the raw code, even in a sorted view.
    int codeAt(int viewRow) const { return view().index(viewRow, Code).data(DataSetModel::FieldValueRole).toInt(); }
    int currentCode() const { return list.value("C_CodWork").toInt(); }
    int gridCode() const { return codeAt(grid->currentIndex().row()); }
    bool gridRowSelected(int viewRow) const { return grid->selectionModel()->isRowSelected(viewRow); }

    void clickRow(int viewRow, Qt::MouseButton button = Qt::LeftButton)
    {
        const QModelIndex cell = view().index(viewRow, Description);
        // Scrolls first so the cell's rect lies inside the viewport before the click.
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), button, {}, grid->visualRect(cell).center());
    }
    void clickHeader(int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    void type(const QString& text) { tk::ui::testing::typeText(*grid, text); }
};

} // namespace datagridtest
