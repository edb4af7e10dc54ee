// The work-order search against a real server: what each tab lists, the keys and the bad input.
#include "client/search/tests/searchfixture.h"

#include "client/search/form_searchwork.h"

#include "platform/datasetwidgets/datetimebox.h"
#include "platform/ui/testing/formdriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using tk::client::TForm_SearchWork;
using tk::ui::testing::clickButton;

namespace {

// Fills the server with two statuses, one client and seven orders placed on and around today's
// edges, then opens the main window.
class SearchWork : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        exec("insert into status (c_codstatus, c_nome, c_excluido) values (1, 'Open', false)");
        exec("insert into status (c_codstatus, c_nome, c_excluido) values (2, 'Done', false)");
        exec("insert into clientes (c_codcli, c_nome, c_excluido) values (2, 'Acme', false)");
        // The clock stands at 10:00 on 5 March 2024.
        addOrder(1, "2024-03-05 00:00:00.000", 0, 1);
        addOrder(2, "2024-03-05 09:00:00.000", 2, 2);
        addOrder(3, "2024-03-05 13:00:00.000", 2, 1);
        // Order 4 at 23:59:59.500 sits just inside today's whole day. Order 6 at the day before's
        // 23:59:59.999 and order 5 at the next midnight sit just outside it.
        addOrder(4, "2024-03-05 23:59:59.500", 0, 1);
        addOrder(5, "2024-03-06 00:00:00.000", 2, 2);
        addOrder(6, "2024-03-04 23:59:59.999", 0, 1);
        // Order 7 is the only one added with the last argument true, and no case below lists it,
        // not even by its own number.
        addOrder(7, "2024-03-05 12:00:00.000", 2, 1, true);
        createWindow();
    }
};

// What the user sets on the dialog before "&Search", and the work orders listed afterwards.
struct SearchCase
{
    const char* name;
    // Acts on the shown dialog before Search is clicked.
    std::function<void(QDialog&)> set;
    // Order numbers expected in the list after the search, in list order.
    QList<int> listed;
};

// Gives gtest the case's name when it prints a failing parameter.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchTabs : public SearchWork, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(SearchTabs, SearchListsTheChosenOrdersAndCountsThem)
{
    onForm("Form_SearchWork", [](QDialog& form) {
        GetParam().set(form);
        clickButton(form, "&Search");
    });
    run([&] { window->commands().ShowOrderSearch(); });
    EXPECT_EQ(listed(), GetParam().listed);
    // The count panel must match the number listed, e.g. "Total Taskarions: 4" for today's four
    // orders.
    EXPECT_EQ(countPanel(), QStringLiteral("Total Taskarions: %1").arg(GetParam().listed.size()));
    // A good search shows no message box; any texts are streamed to explain a failure.
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
}

template<typename T>
T& at(QDialog& form, const char* name)
{
    // Finds a widget by the object name the dialog gave it.
    return *form.findChild<T*>(QLatin1String(name));
}

void status(QDialog& form, const char* combo, int code)
{
    auto& box = at<QComboBox>(form, combo);
    // Selects by item data, that is by status code, not by the shown name.
    box.setCurrentIndex(box.findData(code));
}

void tab(QDialog& form, int index) { at<QTabWidget>(form, "TePageControl1").setCurrentIndex(index); }

INSTANTIATE_TEST_SUITE_P(
    Tabs, SearchTabs,
    ::testing::Values(SearchCase{"TodayFromMidnightToTheLastMillisecond", [](QDialog&) {}, {1, 2, 3, 4}},
                      SearchCase{"EndBeforeStartListsNothing",
                                 [](QDialog& f) {
                                     // End date 4 March with end time 23:59:59.999 falls before
                                     // the start at 5 March 00:00, so nothing is listed.
                                     at<tk::dataset::DateTimeBox>(f, "wwDBDateTimePicker2").setDate(QDate(2024, 3, 4));
                                 },
                                 {}},
                      SearchCase{"TimesKeepTheirMilliseconds",
                                 [](QDialog& f) {
                                     // From 4 March 23:59:59.999 to 5 March 23:59:59.499: order 6,
                                     // exactly at the start, is in, and order 4 at .500 is past
                                     // the end, giving 1, 2, 3 and 6.
                                     at<tk::dataset::DateTimeBox>(f, "wwDBDateTimePicker1").setDate(QDate(2024, 3, 4));
                                     at<tk::dataset::DateTimeBox>(f, "cxTimeEdit1").setTime(QTime(23, 59, 59, 999));
                                     at<tk::dataset::DateTimeBox>(f, "cxTimeEdit2").setTime(QTime(23, 59, 59, 499));
                                 },
                                 {1, 2, 3, 6}},
                      SearchCase{"StatusTodayAllDay",
                                 [](QDialog& f) {
                                     tab(f, TForm_SearchWork::ByStatusAndDate);
                                     // Status 1 today gives 1, 3 and 4; order 7 also has status 1
                                     // but is not listed.
                                     status(f, "cxLookupComboBox1", 1);
                                 },
                                 {1, 3, 4}},
                      SearchCase{"StatusFromNoonDropsTheMorning",
                                 [](QDialog& f) {
                                     tab(f, TForm_SearchWork::ByStatusAndDate);
                                     status(f, "cxLookupComboBox1", 1);
                                     // A start of 12:00 drops order 1 at midnight; 3 at 13:00 and
                                     // 4 remain.
                                     at<tk::dataset::DateTimeBox>(f, "cxTimeEdit3").setTime(QTime(12, 0));
                                 },
                                 {3, 4}},
                      SearchCase{"ClientCode",
                                 [](QDialog& f) {
                                     tab(f, TForm_SearchWork::ByClient);
                                     // The client tab has no dates, so order 5 from 6 March is
                                     // listed along with 2 and 3.
                                     at<QLineEdit>(f, "cxButtonEdit1").setText("2");
                                 },
                                 {2, 3, 5}},
                      SearchCase{"Status",
                                 [](QDialog& f) {
                                     tab(f, TForm_SearchWork::ByStatus);
                                     // Status 2 without dates gives 2 and, from the next day, 5.
                                     status(f, "cxLookupComboBox2", 2);
                                 },
                                 {2, 5}},
                      SearchCase{"NumbersFiveToFive",
                                 [](QDialog& f) {
                                     tab(f, TForm_SearchWork::ByNumber);
                                     at<QSpinBox>(f, "cxSpinEdit1").setValue(5);
                                     at<QSpinBox>(f, "cxSpinEdit2").setValue(5);
                                 },
                                 {5}},
                      SearchCase{"NumbersOfADeletedOrder",
                                 [](QDialog& f) {
                                     tab(f, TForm_SearchWork::ByNumber);
                                     at<QSpinBox>(f, "cxSpinEdit1").setValue(7);
                                     at<QSpinBox>(f, "cxSpinEdit2").setValue(7);
                                 },
                                 {}},
                      SearchCase{"NumbersZeroToZero", [](QDialog& f) { tab(f, TForm_SearchWork::ByNumber); }, {}},
                      SearchCase{"NumbersReversed",
                                 [](QDialog& f) {
                                     tab(f, TForm_SearchWork::ByNumber);
                                     // First above last lists nothing; the two numbers are not
                                     // swapped.
                                     at<QSpinBox>(f, "cxSpinEdit1").setValue(5);
                                     at<QSpinBox>(f, "cxSpinEdit2").setValue(1);
                                 },
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchWork, TheDialogOpensOnTodayFromMidnightToTheDaysLastMillisecond)
{
    onForm("Form_SearchWork", [](QDialog& f) {
        // Every showing starts on tab 0, with all four dates on 5 March (the clock's day), starts
        // at 00:00 and ends at 23:59:59.999.
        EXPECT_EQ(at<QTabWidget>(f, "TePageControl1").currentIndex(), 0);
        for (const char* date :
             {"wwDBDateTimePicker1", "wwDBDateTimePicker2", "wwDBDateTimePicker3", "wwDBDateTimePicker4"})
            EXPECT_EQ(at<tk::dataset::DateTimeBox>(f, date).date(), QDate(2024, 3, 5)) << date;
        EXPECT_EQ(at<tk::dataset::DateTimeBox>(f, "cxTimeEdit1").time(), QTime(0, 0));
        EXPECT_EQ(at<tk::dataset::DateTimeBox>(f, "cxTimeEdit3").time(), QTime(0, 0));
        EXPECT_EQ(at<tk::dataset::DateTimeBox>(f, "cxTimeEdit2").time(), QTime(23, 59, 59, 999));
        EXPECT_EQ(at<tk::dataset::DateTimeBox>(f, "cxTimeEdit4").time(), QTime(23, 59, 59, 999));
        // No status is chosen at first, and each combo holds the two inserted statuses.
        EXPECT_EQ(at<QComboBox>(f, "cxLookupComboBox1").currentIndex(), -1);
        EXPECT_EQ(at<QComboBox>(f, "cxLookupComboBox2").count(), 2);
        EXPECT_EQ(f.windowTitle(), "Search Taskarions");
    });
    run([&] { window->commands().ShowOrderSearch(); });
}

TEST_F(SearchWork, HomeCyclesTheFirstThreeTabsAndLeavesTheOthers)
{
    QList<int> seen;
    onForm("Form_SearchWork", [&](QDialog& f) {
        auto& tabs = at<QTabWidget>(f, "TePageControl1");
        QWidget& box = at<QLineEdit>(f, "cxButtonEdit1");
        for (int i = 0; i < 5; ++i) {
            // The keys go to the client code box, a text box on tab 2, and the tab still changes,
            // so the form sees Home too.
            QTest::keyClick(&box, Qt::Key_Home);
            seen << tabs.currentIndex();
        }
        // On the number tab, Home leaves the index at 4.
        tabs.setCurrentIndex(TForm_SearchWork::ByNumber);
        QTest::keyClick(&at<QSpinBox>(f, "cxSpinEdit1"), Qt::Key_Home);
        seen << tabs.currentIndex();
    });
    run([&] { window->commands().ShowOrderSearch(); });
    // Five presses from tab 0 give 1, 2, 0, 1, 2; the sixth, on the number tab, leaves 4.
    EXPECT_EQ(seen, (QList<int>{1, 2, 0, 1, 2, 4}));
}

TEST_F(SearchWork, CancelLeavesTheListAndItsCount)
{
    const QList<int> before = listed();
    const QString count = countPanel();
    // Only server calls made after this point are checked.
    serverCalls.clear();
    onForm("Form_SearchWork", [](QDialog& f) {
        tab(f, TForm_SearchWork::ByNumber);
        // A changed value that Cancel must discard.
        at<QSpinBox>(f, "cxSpinEdit2").setValue(9);
        clickButton(f, "&Cancel");
    });
    run([&] { window->commands().ShowOrderSearch(); });
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(countPanel(), count);
    // No recorded server call has Filtrar in its name.
    EXPECT_FALSE(serverCalls.calls().join(',').contains("Filtrar"));
}

// A choice that is no choice: its message, the dialog still up, the list and the server untouched.
struct BadChoice
{
    const char* name;
    std::function<void(QDialog&)> set;
    const char* message;
};

void PrintTo(const BadChoice& c, std::ostream* os) { *os << c.name; }

class BadChoices : public SearchWork, public ::testing::WithParamInterface<BadChoice>
{
};

TEST_P(BadChoices, SearchStopsBeforeTheListIsTouched)
{
    const QList<int> before = listed();
    serverCalls.clear();
    bool stillUp = false;
    onForm("Form_SearchWork", [&](QDialog& f) {
        GetParam().set(f);
        clickButton(f, "&Search");
        // Read right after the click; after a good search the dialog would already be closed.
        stillUp = f.isVisible();
    });
    run([&] { window->commands().ShowOrderSearch(); });
    EXPECT_TRUE(stillUp);
    // Exactly one message is shown, the case's own.
    EXPECT_EQ(messages.texts(), QStringList{GetParam().message});
    EXPECT_EQ(listed(), before);
    EXPECT_FALSE(serverCalls.calls().join(',').contains("Filtrar"));
}

INSTANTIATE_TEST_SUITE_P(
    Bad, BadChoices,
    ::testing::Values(
        BadChoice{"ClientCodeNotANumber",
                  [](QDialog& f) {
                      tab(f, TForm_SearchWork::ByClient);
                      // "12a" is not a whole number even after trimming.
                      at<QLineEdit>(f, "cxButtonEdit1").setText("12a");
                  },
                  "Fill with client code!"},
        BadChoice{"ClientCodeEmpty", [](QDialog& f) { tab(f, TForm_SearchWork::ByClient); }, "Fill with client code!"},
        BadChoice{"NoStatusWithDates", [](QDialog& f) { tab(f, TForm_SearchWork::ByStatusAndDate); },
                  "Choose a status!"},
        BadChoice{"NoStatus", [](QDialog& f) { tab(f, TForm_SearchWork::ByStatus); }, "Choose a status!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchWork, TheClientCodeShowsItsNameOrIsRefused)
{
    QStringList names;
    QString leftInBox;
    onForm("Form_SearchWork", [&](QDialog& f) {
        tab(f, TForm_SearchWork::ByClient);
        auto& code = at<QLineEdit>(f, "cxButtonEdit1");
        // "2" names Acme. "9" is a number with no client, so the name stays empty and no message
        // shows. "x" is refused, clearing both the box and the name.
        for (const char* typed : {"2", "9", "x"}) {
            code.setFocus();
            code.clear();
            tk::ui::testing::typeText(code, QString::fromLatin1(typed));
            // Return ends editing, which runs the name lookup.
            QTest::keyClick(&code, Qt::Key_Return);
            names << at<QLineEdit>(f, "cxTextEdit1").text();
        }
        leftInBox = code.text();
    });
    run([&] { window->commands().ShowOrderSearch(); });
    EXPECT_EQ(names, (QStringList{"Acme", "", ""}));
    // Only "x" raised a message.
    EXPECT_EQ(messages.texts(), QStringList{"Fill with client code!"});
    EXPECT_EQ(leftInBox, "");
}

TEST_F(SearchWork, AFilterTheServerRefusesLeavesTheListAsItWas)
{
    const QList<int> before = listed();
    ASSERT_FALSE(before.isEmpty());
    // The server refuses an invalid date range; the command throws, and the list stays open with
    // its old rows.
    EXPECT_ANY_THROW(window->commands().FilterByDates(QDateTime(), QDateTime()));
    EXPECT_TRUE(taskarions->Cds_Taskarions().isActive());
    EXPECT_EQ(listed(), before);
}

TEST_F(SearchWork, AUserWithoutTheListsRightIsToldAndGetsNoDialog)
{
    exec("insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (5, 'Clerk', false)");
    // The user now has the new type, for which no rights were inserted, so the list command is
    // refused.
    geral->setCurrentUser(0, 5);
    bool shown = false;
    onForm("Form_SearchWork", [&](QDialog&) { shown = true; });
    run([&] { window->commands().ShowOrderSearch(); });
    EXPECT_FALSE(shown);
    // The refusal is this one message, and no dialog is shown.
    EXPECT_EQ(messages.texts(), QStringList{"Access denied! Contact administrator"});
}

} // namespace
