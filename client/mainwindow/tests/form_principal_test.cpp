/*
 * Tests the shown main window. The cases cover the status panels' texts and widths, the order
 * count after applies and refreshes, F5 under modifiers, the list under a missing view right, the
 * show handler, the looked-up texts in the list, and the window's size by screen width. Each test
 * fills the tables first, then creates and shows the window through MainWindowFixture, so the
 * window reads that data at start.
 */
#include "client/mainwindow/form_principal.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/statuspanels.h"
#include "client/testsupport/mainwindowfixture.h"

#include "platform/db/valuecodec.h"
#include "platform/ui/grid/datagrid.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

using tk::client::TDtm_geral;
using tk::client::TDtm_Taskarions;
using tk::client::TForm_Principal;

namespace {

class MainWindow : public MainWindowFixture
{
protected:
    // Inserts count orders numbered from first, all for client 0 on one date. A non-empty columns
    // or values string must start with a comma. The TASKARIONS key in cfgs is then raised to at
    // least the last code: first 1 with count 3 leaves it at 3 or more, so keys handed out later
    // skip these rows.
    static void insertOrders(int first, int count, const QString& columns = {}, const QString& values = {})
    {
        for (int code = first; code < first + count; ++code)
            exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_excluido%1) "
                                "values (%2, '2024-03-05 08:00:00.000', 0, false%3)")
                     .arg(columns)
                     .arg(code)
                     .arg(values));
        // As the server would have handed the keys out.
        exec(QStringLiteral("update cfgs set c_chave=max(c_chave, %1) where c_entidade='TASKARIONS'")
                 .arg(first + count - 1));
    }

    // The text of a status panel: 0 is the count, 1 the user, 2 the clock, 3 the computer name.
    QString panel(int index) const { return window->fcStatusBar1().text(index); }

    void pressKey(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the focused widget as a real press would, or to the window when nothing
        // has focus.
        QTest::keyClick(focus ? focus : window.get(), Qt::Key(key), modifiers);
    }
};

// With 25 orders the count panel shows the whole selection, 25, while the dataset has fetched
// fewer rows, since it fetches in packets.
TEST_F(MainWindow, TheCountIsTheWholeSelectionNotTheRowsFetched)
{
    insertOrders(1, 25);
    createWindow();
    showWindow();
    EXPECT_EQ(panel(0), "Total Taskarions: 25");
    EXPECT_EQ(panel(3), "Computer Name: TESTPC");
    EXPECT_LT(taskarions->Cds_Taskarions().recordCount(), 25) << "the list sorted by number still comes in packets";
}

// At the 688 by 496 design size, long texts are set in panels 0, 1 and 3. Each label found by its
// text must be at least as wide as its size hint and must lie inside the bar. Panel 2 is checked
// with the clock's own text.
TEST_F(MainWindow, AtTheDesignSizeNoStatusPanelCutsItsText)
{
    createWindow();
    showWindow();
    ASSERT_EQ(window->size(), QSize(688, 496));
    auto& panels = window->fcStatusBar1();
    // Counts of a busy year, a user's full name and a computer name of the longest kind (15 letters).
    panels.setText(0, "Total Taskarions: 123456");
    panels.setText(1, "User: Maria Santos");
    panels.setText(3, "Computer Name: RECEPTIONDESK01");
    QApplication::processEvents();
    QStatusBar* bar = window->statusBar();
    for (int panel : {0, 1, 2, 3}) {
        const QString text = panels.text(panel);
        QLabel* shown = nullptr;
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (label->text() == text)
                shown = label;
        ASSERT_NE(shown, nullptr) << text.toStdString();
        EXPECT_GE(shown->width(), shown->sizeHint().width()) << text.toStdString() << " is cut";
        const QRect inBar(shown->mapTo(bar, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(bar->rect().contains(inBar)) << text.toStdString() << " runs past the window";
    }
}

// An applied new order takes the count from 3 to 4. An order inserted behind the window's back
// shows up in the list after F5, but the count stays at 4.
TEST_F(MainWindow, AnAppliedNewOrderUpdatesTheCountARefreshDoesNot)
{
    insertOrders(1, 3);
    createWindow();
    showWindow();
    auto& orders = taskarions->Cds_Taskarions();
    orders.append();
    orders.post();
    ASSERT_EQ(orders.applyUpdates(0), 0) << orders.firstRefusal().toStdString();
    EXPECT_EQ(panel(0), "Total Taskarions: 4");

    insertOrders(10, 1);
    pressKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(orders.locate("C_CodWork", 10)) << "F5 fetched the selection again";
    EXPECT_EQ(panel(0), "Total Taskarions: 4") << "until the next apply or search";
}

class KeysWithModifiers : public MainWindow, public ::testing::WithParamInterface<int>
{
};

// Order 3 is inserted after the window is shown, so finding it proves that F5 under the given
// modifiers refreshed the list.
TEST_P(KeysWithModifiers, ActAsThePlainKey)
{
    insertOrders(1, 2);
    createWindow();
    showWindow();
    insertOrders(3, 1);
    pressKey(Qt::Key_F5, Qt::KeyboardModifiers(GetParam()));
    EXPECT_TRUE(taskarions->Cds_Taskarions().locate("C_CodWork", 3)) << "the list was refreshed";
}

// Each case is named after the integer value of its modifier flags.
INSTANTIATE_TEST_SUITE_P(, KeysWithModifiers,
                         ::testing::Values(int(Qt::NoModifier), int(Qt::ShiftModifier), int(Qt::ControlModifier),
                                           int(Qt::AltModifier), int(Qt::ControlModifier | Qt::ShiftModifier)),
                         [](const auto& info) { return "Modifiers" + std::to_string(info.param); });

// User 1 of type 5 lacks the list's view right. The dataset stays closed, the grid empty and the
// count panel shows only its label. F5 leaves it closed and no message appears.
TEST_F(MainWindow, WithoutTheViewRightTheListStaysEmptyWithoutAWord)
{
    insertOrders(1, 5);
    exec("insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (5, 'Clerk', false)");
    geral->setCurrentUser(1, 5);
    createWindow();
    showWindow();
    EXPECT_FALSE(taskarions->Cds_Taskarions().isActive());
    EXPECT_EQ(window->cxGrid1().model()->rowCount(), 0);
    EXPECT_EQ(panel(0), "Total Taskarions:");
    pressKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_FALSE(taskarions->Cds_Taskarions().isActive()) << "F5 does nothing";
    EXPECT_TRUE(messages.boxes().isEmpty());
}

// The server log is cleared between the hide and the second show. An Acesso_Ok call afterwards
// shows the show handler ran again.
TEST_F(MainWindow, TheShowHandlerRunsEachTimeTheWindowIsShown)
{
    createWindow();
    showWindow();
    window->hide();
    serverCalls.clear();
    showWindow();
    EXPECT_TRUE(serverCalls.calls().contains("Acesso_Ok")) << serverCalls.calls().join(", ").toStdString();
}

// The fixture inserts status 2, category 4, client 9, priority 2 and scheduled true. The grid must
// show the names behind the codes, and priority 2 must read "Hight". The client code column must
// be hidden and the first cell read-only.
TEST_F(MainWindow, TheListShowsNamesBehindCodesAndPriorityTexts)
{
    exec("insert into status (c_codstatus, c_nome, c_excluido) values (2, 'Waiting parts', false)");
    exec("insert into categoria (c_codcatego, c_categoria, c_excluido) values (4, 'Repair', false)");
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (9, 'Acme', false)");
    insertOrders(1, 1, ", c_status, c_categoria, c_prioridade, c_agendado", ", 2, 4, 2, true");
    exec("update taskarions set c_codcli=9");
    createWindow();
    showWindow();
    const auto& grid = window->cxGrid1();
    auto text = [&](const char* field) {
        return grid.model()->index(0, grid.columnOf(field)).data(Qt::DisplayRole).toString();
    };
    EXPECT_EQ(text("C_Status"), "Waiting parts");
    EXPECT_EQ(text("C_Categoria"), "Repair");
    EXPECT_EQ(text("C_Nome"), "Acme");
    EXPECT_EQ(text("C_prioridade"), "Hight");
    EXPECT_TRUE(grid.isColumnHidden(grid.columnOf("C_CodCli")));
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable) << "the list is read-only";
}

// The screen width given to the window and the window size expected for it.
struct ScreenCase
{
    int screenWidth;
    QSize size;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.screenWidth; }
};

class ScreenWidth : public MainWindow, public ::testing::WithParamInterface<ScreenCase>
{
};

// The list must be narrower than the window but within 40 pixels of its width.
TEST_P(ScreenWidth, TheWindowGrowsFrom1024PixelsOn)
{
    createWindow(GetParam().screenWidth);
    showWindow();
    EXPECT_EQ(window->size(), GetParam().size);
    EXPECT_LT(window->cxGrid1().width(), window->width());
    EXPECT_GT(window->cxGrid1().width(), window->width() - 40) << "the list takes the window's width";
}

// 1023 keeps the design size of 688 by 496. Both 1024 and 1366 give 950 by 710, so past the
// threshold the size does not grow with the screen.
INSTANTIATE_TEST_SUITE_P(, ScreenWidth,
                         ::testing::Values(ScreenCase{1023, QSize(688, 496)}, ScreenCase{1024, QSize(950, 710)},
                                           ScreenCase{1366, QSize(950, 710)}),
                         [](const auto& info) { return "Screen" + std::to_string(info.param.screenWidth); });

} // namespace
