/*
 * Drives the work-order report form through its widgets as a user would, on the fixture's server
 * and main window, and checks what it produces. Each test adds orders, then opens the form with
 * useForm, whose lambda runs while the form is up. After the modal loop ends, the test inspects
 * the kept previews, message boxes and server calls. A ShowWatcher installed on the application
 * tells whether the wait window named "Form_processing" appeared, and it is removed again before
 * it goes out of scope.
 */
#include "client/forms/form_processing.h"
#include "client/reports/form_r_orders.h"
#include "client/reports/tests/orderreportfixture.h"

#include "platform/datasetwidgets/datetimebox.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/modalscript.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using tk::client::TForm_r_orders;
using tk::ui::testing::clickButton;

namespace {

// Records every window shown, to see the wait window come up.
class ShowWatcher : public QObject
{
public:
    QStringList shown;

protected:
    // Records the object name of widgets only, and returns false so every event still reaches its
    // target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            shown << watched->objectName();
        return false;
    }
};

class OrderReportForm : public OrderReportFixture
{
protected:
    // Opens the form over the main window and lets `use` work it as the user would.
    void useForm(const std::function<void(TForm_r_orders&)>& use)
    {
        createWindow();
        // Capturing `use` by reference holds because runModal blocks until the form closes inside
        // this call; the fixture passes any dialog that is not a preview here, and the cast takes
        // it to be this form.
        onDialog = [&](QDialog& dialog) { use(static_cast<TForm_r_orders&>(dialog)); };
        TForm_r_orders form(
            *relats, *taskarions, [] { return kNow; }, window.get());
        tk::ui::runModal(form);
    }

    template<typename W>
    static W& child(QWidget& form, const char* name)
    {
        // Throws with the object name, so a renamed widget fails the test by name instead of being
        // dereferenced as null.
        W* w = form.findChild<W*>(QString::fromLatin1(name));
        if (!w)
            throw std::runtime_error(name);
        return *w;
    }

    static QStringList orderNumbers(const tk::report::PreparedReport& report) { return after(report, "Taskarion Nº:"); }
};

TEST_F(OrderReportForm, OpensOnTodaysWholeDayAndPrintsItsLastSecond)
{
    // Orders sit one millisecond before the day, at its first instant, half a second before its
    // end and at the next midnight; only 2 and 3 are expected, so the range keeps 23:59:59.999 and
    // drops the next day's 00:00.
    addOrder(Order{1, "2024-03-04 23:59:59.999"});
    addOrder(Order{2, "2024-03-05 00:00:00.000"});
    addOrder(Order{3, "2024-03-05 23:59:59.500"});
    addOrder(Order{4, "2024-03-06 00:00:00.000"});
    useForm([&](TForm_r_orders& form) {
        EXPECT_TRUE(child<QRadioButton>(form, "TeRadioButton2").isChecked());
        EXPECT_EQ(child<tk::dataset::DateTimeBox>(form, "wwDBDateTimePicker1").date(), kNow.date());
        EXPECT_EQ(child<tk::dataset::DateTimeBox>(form, "wwDBDateTimePicker2").date(), kNow.date());
        EXPECT_EQ(child<tk::dataset::DateTimeBox>(form, "cxTimeEdit1").time(), QTime(0, 0));
        EXPECT_EQ(child<tk::dataset::DateTimeBox>(form, "cxTimeEdit2").time(), QTime(23, 59, 59, 999));
        clickButton(form, "&Print");
    });
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(orderNumbers(previews[0]), (QStringList{"2", "3"}));
}

TEST_F(OrderReportForm, ByStatusWithoutAStatusAsksForOneAndPrintsNothing)
{
    addOrder(1);
    ShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    useForm([&](TForm_r_orders& form) {
        child<QRadioButton>(form, "TeRadioButton3").setChecked(true);
        // Cleared after the form opened, so only calls made by Print are counted; the missing
        // status must be caught before any fetch.
        serverCalls.clear();
        clickButton(form, "&Print");
    });
    qApp->removeEventFilter(&watcher);
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(messages.texts(), QStringList{"Do you need select a Taskarion status."});
    EXPECT_TRUE(serverCalls.calls().isEmpty()) << serverCalls.calls().join(",").toStdString();
    // The check stops the print before the wait window would show.
    EXPECT_FALSE(watcher.shown.contains("Form_processing"));
}

TEST_F(OrderReportForm, ChoosingAStatusOrANumberSelectsItsOption)
{
    // Order 3 is marked deleted and shares status 2, which SetUp names Closed.
    addOrder(Order{1, "2024-01-01 08:00:00.000", "0", false, 1});
    addOrder(Order{2, "2024-01-01 08:00:00.000", "0", false, 2});
    addOrder(Order{3, "2024-01-01 08:00:00.000", "0", true, 2});
    ShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    useForm([&](TForm_r_orders& form) {
        auto& statuses = child<QComboBox>(form, "cxLookupComboBox1");
        EXPECT_EQ(statuses.currentIndex(), -1);
        // Picking a status is expected to switch the option to by-status.
        statuses.setCurrentIndex(statuses.findText("Closed"));
        EXPECT_TRUE(child<QRadioButton>(form, "TeRadioButton3").isChecked());
        clickButton(form, "&Print");
        // Entering a number selects the by-number option; that print expects order 3 even though
        // it is deleted, while the Closed print leaves it out.
        child<QSpinBox>(form, "cxSpinEdit1").setValue(3);
        EXPECT_TRUE(child<QRadioButton>(form, "TeRadioButton4").isChecked());
        clickButton(form, "&Print");
        // The first option prints orders 1 and 2, again without the deleted order.
        child<QRadioButton>(form, "TeRadioButton1").setChecked(true);
        clickButton(form, "&Print");
    });
    qApp->removeEventFilter(&watcher);
    ASSERT_EQ(previews.size(), 3u);
    EXPECT_EQ(orderNumbers(previews[0]), QStringList{"2"});
    EXPECT_EQ(orderNumbers(previews[1]), QStringList{"3"});
    EXPECT_EQ(orderNumbers(previews[2]), (QStringList{"1", "2"}));
    // The wait window shows once per print, and no instance is left once they are done.
    EXPECT_EQ(watcher.shown.count("Form_processing"), 3);
    EXPECT_EQ(tk::client::TForm_processing::instance(), nullptr);
}

TEST_F(OrderReportForm, AFailedFetchClosesTheWaitWindowAndShowsNoReport)
{
    addOrder(1);
    // Dropping the table makes the report's fetch fail.
    exec("drop table categoria");
    useForm([&](TForm_r_orders& form) {
        child<QRadioButton>(form, "TeRadioButton1").setChecked(true);
        messages.clear(); // the modules' own fetches of the categories failed as well
        clickButton(form, "&Print");
        // Checked while the form is still up, right after the failed print.
        EXPECT_EQ(tk::client::TForm_processing::instance(), nullptr);
    });
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(messages.boxesOf(tk::ui::MessageStyle::CrashReport).size(), 1);
}

TEST_F(OrderReportForm, TheEndOfThePeriodShowsItsSecondsAndTypedAgainStillHoldsTheDaysLastSecond)
{
    addOrder(Order{3, "2024-03-05 23:59:59.500"});
    addOrder(Order{4, "2024-03-06 00:00:00.000"});
    QString shown;
    QTime typed;
    useForm([&](TForm_r_orders& form) {
        // The window must be active before key events reach the form.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        tk::ui::testing::tabTo(form, "cxTimeEdit2");
        auto& end = child<tk::dataset::DateTimeBox>(form, "cxTimeEdit2");
        shown = end.text();
        // Typing the shown digits, such as "235959", must still leave the end at .999, so order 3
        // at .500 stays inside the period.
        tk::ui::testing::typeKeys(form, QString(shown).remove(':')); // what it shows, typed again
        tk::ui::testing::pressKey(form, Qt::Key_Tab);
        typed = end.time();
        clickButton(form, "&Print");
    });
    EXPECT_EQ(shown, "23:59:59");
    EXPECT_EQ(typed, QTime(23, 59, 59, 999));
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(orderNumbers(previews[0]), QStringList{"3"});
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
}

} // namespace
