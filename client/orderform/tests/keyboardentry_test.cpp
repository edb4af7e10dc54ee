// The work order and its service line typed as a user types them: keys to the focused control of the
// real modal form, its own loop running, the database read afterwards.
#include "client/orderform/tests/orderformfixture.h"
#include "client/testsupport/formsteps.h"

#include "platform/ui/grid/datagrid.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QToolButton>

using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::tabTo;
using tk::ui::testing::typeKeys;

namespace {

// droppedCalendar looks among visible popup top-level windows for a calendar, returning null when
// no date box has one down.
class KeyboardEntry : public OrderFormFixture
{
protected:
    // The forms run their own modal loops here.
    tk::ui::ScopedModalHandler realLoops{{}};

    // The calendar dropped under a date box, if one is down.
    static QCalendarWidget* droppedCalendar()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && (window->windowType() == Qt::Popup))
                if (auto* calendar = window->findChild<QCalendarWidget*>())
                    return calendar;
        return nullptr;
    }
};

TEST_F(KeyboardEntry, AWorkOrderTypedByKeyboardAloneIsStoredAsTyped)
{
    // The main window is shown so the F2 pressed below reaches it and opens the new-order form.
    showWindow();
    QString leftStart, leftEnd;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        EXPECT_EQ(focusName(), "cxDBButtonEdit1") << "the form opens in the client's code";
        typeKeys(form, "4");
        tabTo(form, "cxDBLookupComboBox1");
        pressKey(form, Qt::Key_Down);
        tabTo(form, "cxDBLookupComboBox2");
        pressKey(form, Qt::Key_Down);
        tabTo(form, "cxDBTextEdit1");
        typeKeys(form, "Printer jams");
        tabTo(form, "TeDBCheckBox1");
        pressKey(form, Qt::Key_Space);
        tabTo(form, "wwDBDateTimePicker1");
        // Dates are typed as day, month, year, hour, minute, second: "05032024093000" is 5 March
        // 2024, 09:30:00, as the stored start shows.
        typeKeys(form, "05032024093000");
        pressKey(form, Qt::Key_Tab);
        leftStart = focusName();
        typeKeys(form, "05032024113015");
        pressKey(form, Qt::Key_Tab);
        leftEnd = focusName();
        tabTo(form, "cxDBButtonEdit2");
        typeKeys(form, "6");
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    }));
    pressKey(*window, Qt::Key_F2);
    EXPECT_EQ(user.shown(), QStringList{"Form_taskarion"});
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    // A filled date box must be left by one Tab for the end date box; the second Tab need only
    // leave the end box, wherever it lands.
    EXPECT_EQ(leftStart, "wwDBDateTimePicker2") << "one Tab leaves a filled date box";
    EXPECT_NE(leftEnd, "wwDBDateTimePicker2");
    // Space on TeDBCheckBox1 sets c_agendado to 1, and the typed codes store client 4 and
    // technician 6.
    EXPECT_EQ(stored("select c_codcli || '/' || c_categoria || '/' || c_status || '/' || c_shortdescription || '/' || "
                     "c_agendado || '/' || c_resptecnico from taskarions")
                  .toString(),
              "4/2/1/Printer jams/1/6");
    // Appending '' turns the timestamp into the database's text, milliseconds included, so the
    // comparison is against that exact text.
    EXPECT_EQ(stored("select c_startdatetime || '' from taskarions").toString(), "2024-03-05 09:30:00.000");
    EXPECT_EQ(stored("select c_enddatetime || '' from taskarions").toString(), "2024-03-05 11:30:15.000");
}

// The service line of item 1 of order 20, opened from the item form.
class ServiceLineKeys : public KeyboardEntry
{
protected:
    void SetUp() override
    {
        KeyboardEntry::SetUp();
        storeOrder(20, {"Fan"});
        standOnFirstItem(20);
    }
    // Runs AddServiceLine with one scripted step and checks that the service-line form, and only
    // that form, was shown.
    void addServiceLine(std::function<void(QDialog&)> act)
    {
        ModalScript user;
        user.then(playing(std::move(act)));
        run([&] { runCommand("AddServiceLine"); });
        EXPECT_EQ(user.shown(), QStringList{"form_CadWorkService"});
    }
    // coalesce turns a null column into the text "NULL", so an empty column can be compared like a
    // filled one.
    QString storedLine(const char* column)
    {
        return stored(QStringLiteral("select coalesce(%1 || '', 'NULL') from workservices").arg(QLatin1String(column)))
            .toString();
    }
};

// "05032024" is stored as 2024-03-05 and "0830" as 08:30:00; "06032024" and "171545" give
// 2024-03-06 and 17:15:45. Each Tab must lead to the next box: start time, end date, end time.
TEST_F(ServiceLineKeys, EmptyDateAndTimeBoxesTakeTypedDigitsAndOneTabLeavesEach)
{
    QStringList reached;
    addServiceLine([&](QDialog& form) {
        tabTo(form, "wwDBDateTimePicker1");
        typeKeys(form, "05032024");
        pressKey(form, Qt::Key_Tab);
        reached << focusName();
        typeKeys(form, "0830");
        pressKey(form, Qt::Key_Tab);
        reached << focusName();
        typeKeys(form, "06032024");
        pressKey(form, Qt::Key_Tab);
        reached << focusName();
        typeKeys(form, "171545");
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(reached, (QStringList{"cxDBTimeEdit1", "wwDBDateTimePicker2", "cxDBTimeEdit2"}));
    EXPECT_EQ(storedLine("c_startdate"), "2024-03-05");
    EXPECT_EQ(storedLine("c_starttime"), "08:30:00.000");
    EXPECT_EQ(storedLine("c_enddate"), "2024-03-06");
    EXPECT_EQ(storedLine("c_endtime"), "17:15:45.000");
}

struct TypedDate
{
    const char* name;
    const char* keys;
    const char* stored; // c_startdate afterwards
    // An empty refusal means no message is expected and the date must be stored.
    const char* refusal; // the message, or empty
};

void PrintTo(const TypedDate& c, std::ostream* os) { *os << c.name; }

class TypedDates : public ServiceLineKeys, public ::testing::WithParamInterface<TypedDate>
{
};

TEST_P(TypedDates, StoreWhatWasTypedOrSaySoAndStoreNothing)
{
    QString shownAfter;
    addServiceLine([&](QDialog& form) {
        tabTo(form, "wwDBDateTimePicker1");
        typeKeys(form, GetParam().keys);
        pressKey(form, Qt::Key_Tab);
        shownAfter = textOf(form, "wwDBDateTimePicker1");
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    // The first character of refusal decides whether a single message is expected or none.
    EXPECT_EQ(messages.texts(), *GetParam().refusal ? QStringList{GetParam().refusal} : QStringList{});
    EXPECT_EQ(storedLine("c_startdate"), GetParam().stored);
    if (*GetParam().refusal) {
        // Stripping everything but digits must leave nothing: a refused date leaves the box
        // showing its earlier, empty value.
        EXPECT_EQ(shownAfter.remove(QRegularExpression("[^0-9]")), "") << "the box shows its value from before";
    }
}

// "050324" stores 2024 and "050399" stores 1999, so two-digit years fall in either century. "0503"
// is refused as half typed, 29/02/2023 because 2023 has no 29 February, and month 13 because there
// is none; each refusal leaves c_startdate NULL.
INSTANTIATE_TEST_SUITE_P(, TypedDates,
                         ::testing::Values(TypedDate{"Whole", "29022024", "2024-02-29", ""},
                                           TypedDate{"TwoDigitYear", "050324", "2024-03-05", ""},
                                           TypedDate{"LastCenturyYear", "050399", "1999-03-05", ""},
                                           TypedDate{"HalfTyped", "0503", "NULL", "'05/03/' is not a valid date"},
                                           TypedDate{"TwentyNinthOfFebruaryOfACommonYear", "29022023", "NULL",
                                                     "'29/02/2023' is not a valid date"},
                                           TypedDate{"NoSuchMonth", "05132024", "NULL",
                                                     "'05/13/2024' is not a valid date"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceLineKeys, TheCalendarOfAnEmptyDateOpensAtTodayAndEnterPicksItsDay)
{
    QDate page;
    QString shown;
    addServiceLine([&](QDialog& form) {
        tabTo(form, "wwDBDateTimePicker1");
        // Alt+Down must drop the calendar. Its shown year and month are read as the first day of
        // that month, to compare with today's month.
        pressKey(form, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget* calendar = droppedCalendar();
        ASSERT_NE(calendar, nullptr) << "Alt+Down drops the calendar";
        page = QDate(calendar->yearShown(), calendar->monthShown(), 1);
        pressKey(form, Qt::Key_Return);
        shown = focusName();
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    const QDate today = QDate::currentDate();
    EXPECT_EQ(page, QDate(today.year(), today.month(), 1));
    EXPECT_EQ(shown, "wwDBDateTimePicker1") << "the box has the focus again";
    // Enter on the opened calendar picks today, so today's date in ISO form must be stored.
    EXPECT_EQ(storedLine("c_startdate"), today.toString(Qt::ISODate));
}

// The part line of item 1 of order 20.
class PartLineKeys : public KeyboardEntry
{
protected:
    void SetUp() override
    {
        KeyboardEntry::SetUp();
        storeOrder(20, {"Fan"});
        standOnFirstItem(20);
    }
    // Sets c_varejo on every row of parts, so the part with code 3 typed below carries the given
    // price.
    static void priceTheFan(const char* price) { exec(QStringLiteral("update parts set c_varejo=%1").arg(price)); }
    // The part line typed by keys in its form: the fan's code, two of them, "&Ok".
    static void typeTwoFans(QDialog& form, QString* reached = nullptr, QStringList* money = nullptr)
    {
        typeKeys(form, "3");
        // The first Tab stops on the code's search button and the second reaches the quantity, so
        // "2" lands there rather than in the price.
        pressKey(form, Qt::Key_Tab); // to the code's search button
        pressKey(form, Qt::Key_Tab);
        if (reached)
            *reached = focusName();
        typeKeys(form, "2");
        if (money)
            *money << textOf(form, "cxDBCurrencyEdit1") << textOf(form, "cxCurrencyEdit1");
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    }
};

// With the price at 12.5 and quantity 2, the price shows as "12.50" and the total as 25.00. The
// line is stored with c_qtde 2 and c_preco 12.5.
TEST_F(PartLineKeys, DigitsTypedAfterTabPassTheShownPriceAndLandInTheQuantity)
{
    priceTheFan("12.5");
    QString reached;
    QStringList money;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        EXPECT_EQ(focusName(), "cxDBButtonEdit1");
        typeTwoFans(form, &reached, &money);
    }));
    run([&] { runCommand("AddPartLine"); });
    EXPECT_EQ(user.shown(), QStringList{"Form_cadsuplie"});
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(reached, "fcCalcEdit1");
    EXPECT_EQ(money, (QStringList{"12.50", "25.00"})) << "the price as money beside the total";
    EXPECT_EQ(count("suplies", "c_codorder=20 and c_codsuplie=3 and c_qtde=2 and c_preco=12.5"), 1);
}

// TeButton1 in the item form opens the part-line form, which the second step fills with two fans.
// At a price of 1234.5, the new last row must show "1,234.50" and "2,469.00", and each cell's size
// hint must fit its column width.
TEST_F(PartLineKeys, ThePartsGridWidensToTheMoneyOfALineAdded)
{
    priceTheFan("1234.5");
    QStringList shown, cut;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        auto* grid = form.findChild<tk::ui::DataGrid*>("cxGrid1");
        ASSERT_NE(grid, nullptr);
        QTest::mouseClick(form.findChild<QAbstractButton*>("TeButton1"), Qt::LeftButton);
        // Lets the grid take in the line just added before its last row is read.
        QCoreApplication::processEvents();
        const int last = grid->model()->rowCount() - 1;
        for (const char* field : {"C_preco", "Clc_total"}) {
            const int column = grid->columnOf(field);
            const QModelIndex cell = grid->model()->index(last, column);
            shown << cell.data().toString();
            QStyleOptionViewItem option;
            option.initFrom(grid);
            if (grid->itemDelegateForIndex(cell)->sizeHint(option, cell).width() > grid->columnWidth(column))
                cut << QString::fromLatin1(field);
        }
        form.reject();
    }));
    user.then(playing([](QDialog& form) { typeTwoFans(form); }));
    run([&] { runCommand("EditItem"); });
    EXPECT_EQ(user.shown(), (QStringList{"form_caditemorder", "Form_cadsuplie"}));
    EXPECT_EQ(shown, (QStringList{"1,234.50", "2,469.00"}));
    EXPECT_EQ(cut, QStringList{}) << "columns that do not show their money whole";
}

// The text area a line edit paints its text in: inside its frame, its margins and its buttons.
int textRoom(const QLineEdit& box)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = box.rect();
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    QRect room = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
    room = room.marginsRemoved(box.textMargins());
    for (const QToolButton* button : box.findChildren<QToolButton*>())
        if (button->isVisible())
            room.setRight(std::min(room.right(), button->geometry().left() - 1));
    return room.width() - 2 * 2; // the line edit's own margin on each side
}

class AmPmClock : public ServiceLineKeys
{
protected:
    // A default-constructed QLocale holds the default locale at the time the fixture is built;
    // TearDown restores it so later tests do not inherit US English.
    QLocale before;
    void SetUp() override
    {
        ServiceLineKeys::SetUp();
        // US English shows times with AM or PM, the widest form these boxes must fit. Start and
        // end are set to 23:45 and 11:45 on both the order and its service line.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        exec("update taskarions set c_startdatetime='2024-12-28 23:45:00.000', c_enddatetime='2024-12-28 "
             "11:45:00.000' where c_codwork=20");
        exec("insert into workservices (c_codorder, c_seqitem, c_seqservice, c_startdate, c_starttime, c_enddate, "
             "c_endtime, c_excluido) values (20, 1, 1, '2024-12-28', '23:45:00.000', '2024-12-28', "
             "'11:45:00.000', false)");
        standOnFirstItem(20);
    }
    void TearDown() override
    {
        QLocale::setDefault(before);
        ServiceLineKeys::TearDown();
    }
    // The boxes of the form whose text does not show whole.
    static QStringList cut(QDialog& form, const QStringList& boxes)
    {
        QStringList cut;
        for (const QString& name : boxes) {
            auto* box = form.findChild<QWidget*>(name);
            // A spin box's text sits in a line edit of its own.
            auto* edit = qobject_cast<QLineEdit*>(box) ? qobject_cast<QLineEdit*>(box) : box->findChild<QLineEdit*>();
            if (edit->fontMetrics().horizontalAdvance(edit->text()) > textRoom(*edit))
                cut << name + ": " + edit->text();
        }
        return cut;
    }
};

// The order's start, 23:45, must show as "12/28/2024 11:45 PM". No date or time box of the order
// form or of the service-line form may cut its text.
TEST_F(AmPmClock, EveryDateAndTimeBoxOfTheOrderAndItsServiceLineShowsItsWholeText)
{
    QStringList cutInOrder, cutInLine;
    QString start;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        start = textOf(form, "wwDBDateTimePicker1");
        cutInOrder = cut(form, {"wwDBDateTimePicker1", "wwDBDateTimePicker2"});
        form.reject();
    }));
    run([&] { runCommand("EditOrder"); });
    user.then(playing([&](QDialog& form) {
        cutInLine = cut(form, {"wwDBDateTimePicker1", "cxDBTimeEdit1", "wwDBDateTimePicker2", "cxDBTimeEdit2"});
        form.reject();
    }));
    run([&] { runCommand("EditServiceLine"); });
    EXPECT_EQ(user.shown(), (QStringList{"Form_taskarion", "form_CadWorkService"}));
    EXPECT_EQ(start, "12/28/2024 11:45 PM");
    EXPECT_EQ(cutInOrder, QStringList{});
    EXPECT_EQ(cutInLine, QStringList{});
}

} // namespace
