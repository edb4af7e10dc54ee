// Dates as the user meets them: a period typed into the real search dialog, and one date reading
// alike in the list, the forms, the search and the status bar.
#include "client/search/tests/searchfixture.h"
#include "client/testsupport/formsteps.h"

#include "platform/ui/grid/datagrid.h"

#include <QApplication>
#include <QLocale>
#include <QTabWidget>
#include <QTest>

using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::tabTo;
using tk::ui::testing::typeKeys;

namespace {

class SearchKeys : public SearchFixture
{
protected:
    // Constructed after the fixture's modalHandler and given no step, so the forms in these tests
    // are driven by the ModalScript and its key presses, not by onForm.
    tk::ui::ScopedModalHandler realLoops{{}};
};

// Dates are read day first: "04032024" gives 04/03/2024, and "040324" in the second picker gives
// the same day with a two-digit year. The search therefore keeps order 1, registered on the 4th,
// and drops order 2, registered on the 5th.
TEST_F(SearchKeys, AFilledPeriodDateIsLeftWithOneTabAndTheTypedDayIsSearched)
{
    addOrder(1, "2024-03-04 10:00:00.000");
    addOrder(2, "2024-03-05 09:00:00.000");
    createWindow();
    showWindow();
    QStringList reached;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        tabTo(form, "wwDBDateTimePicker1");
        typeKeys(form, "04032024");
        pressKey(form, Qt::Key_Tab);
        reached << focusName();
        tabTo(form, "wwDBDateTimePicker2");
        typeKeys(form, "040324");
        pressKey(form, Qt::Key_Tab);
        reached << focusName();
        pressKey(form, Qt::Key_S, Qt::AltModifier);
    }));
    // F9 opens Form_SearchWork, and the script's step runs inside it.
    pressKey(*window, Qt::Key_F9);
    EXPECT_EQ(user.shown(), QStringList{"Form_SearchWork"});
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    // Each filled date picker hands the focus on to its own time edit after a single Tab.
    EXPECT_EQ(reached, (QStringList{"cxTimeEdit1", "cxTimeEdit2"}));
    EXPECT_EQ(listed(), QList<int>{1});
}

TEST_F(SearchKeys, APeriodDateLeftHalfTypedIsRefusedAndKeepsItsDay)
{
    addOrder(2, "2024-03-05 09:00:00.000");
    createWindow();
    showWindow();
    QString kept;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        tabTo(form, "wwDBDateTimePicker1");
        typeKeys(form, "0403");
        pressKey(form, Qt::Key_Tab);
        // Read right after the Tab that refused the half-typed date, to show the picker kept its
        // earlier day.
        kept = form.findChild<QWidget*>("wwDBDateTimePicker1")->property("text").toString();
        pressKey(form, Qt::Key_S, Qt::AltModifier);
    }));
    pressKey(*window, Qt::Key_F9);
    EXPECT_EQ(user.shown(), QStringList{"Form_SearchWork"});
    EXPECT_EQ(messages.texts(), QStringList{"'04/03/' is not a valid date"});
    // The picker keeps 05/03/2024, and Alt+S then searches that day, so only order 2 is listed.
    EXPECT_EQ(kept, "05/03/2024");
    EXPECT_EQ(listed(), QList<int>{2}) << "today is searched, as the box shows";
}

TEST_F(SearchKeys, TabOnTheClientPageGoesByTheClientsNameWhichOnlyShowsIt)
{
    createWindow();
    showWindow();
    QStringList visited, readOnlyStops;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        auto* tabs = form.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        // Setting the tab directly stands in for a mouse click, which would not move the focus.
        tabs->setCurrentWidget(form.findChild<QWidget*>("TeTabSheet3")); // as a click on its tab
        form.findChild<QWidget*>("cxButtonEdit1")->setFocus();
        // Twelve Tabs are more than the client page has stops, so a full round must come back to
        // cxButtonEdit1.
        for (int i = 0; i < 12; ++i) {
            pressKey(form, Qt::Key_Tab);
            visited << focusName();
        }
        readOnlyStops = readOnlyTabStops(form);
        form.reject();
    }));
    pressKey(*window, Qt::Key_F9);
    EXPECT_EQ(user.shown(), QStringList{"Form_SearchWork"});
    EXPECT_TRUE(visited.contains("cxButtonEdit1")) << "a whole round: " << visited.join(", ").toStdString();
    // The client's name box is read-only and must never take the focus.
    EXPECT_FALSE(visited.contains("cxTextEdit1")) << visited.join(", ").toStdString();
    EXPECT_EQ(readOnlyStops, QStringList{});
}

// The same day under the locale of a user in the United States.
class OneDateText : public SearchKeys
{
protected:
    // Holds the default locale from before SetUp, so TearDown can restore it for the other tests.
    QLocale before;
    void SetUp() override
    {
        SearchKeys::SetUp();
        // Month-first dates and AM/PM times from here on, for every widget created in the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        QLocale::setDefault(before);
        SearchKeys::TearDown();
    }
};

TEST_F(OneDateText, OneDateReadsAlikeInTheListTheOrderFormTheSearchAndTheStatusBar)
{
    addOrder(1, "2024-03-05 08:00:00.000");
    // The start time differs from the registration time, so each check shows which field a view
    // reads: the list shows 08:00, the order form 09:30.
    exec("update taskarions set c_startdatetime='2024-03-05 09:30:00.000' where c_codwork=1");
    createWindow();
    showWindow();
    tk::ui::DataGrid& grid = window->cxGrid1();
    const QString listed = grid.model()->index(0, grid.columnOf("C_DataReg")).data().toString();
    QString inForm, inSearch;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        inForm = form.findChild<QWidget*>("wwDBDateTimePicker1")->property("text").toString();
        form.reject();
    }));
    pressKey(*window, Qt::Key_F3);
    user.then(playing([&](QDialog& form) {
        inSearch = form.findChild<QWidget*>("wwDBDateTimePicker1")->property("text").toString();
        form.reject();
    }));
    pressKey(*window, Qt::Key_F9);
    EXPECT_EQ(user.shown(), (QStringList{"Form_taskarion", "Form_SearchWork"}));
    EXPECT_EQ(listed, "03/05/2024 08:00 AM");
    EXPECT_EQ(inForm, "03/05/2024 09:30 AM");
    // The search picker shows the date alone, with no time part.
    EXPECT_EQ(inSearch, "03/05/2024");
    const QString clock = window->fcStatusBar1().text(2);
    // The status bar's clock panel is compared with today's date, formatted month first like the
    // rest of the test.
    EXPECT_EQ(clock.left(10), QDate::currentDate().toString("MM/dd/yyyy")) << clock.toStdString();
}

} // namespace
