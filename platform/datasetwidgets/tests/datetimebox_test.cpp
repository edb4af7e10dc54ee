// The date and time box under the keys: what it reads, what it keeps, what it refuses.
#include "platform/datasetwidgets/datetimebox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using tk::dataset::DateTimeBox;

namespace {

// A box and a button after it in a window that has the focus, as on a form.
class BoxOnAForm : public ::testing::Test
{
protected:
    // The default locale when the fixture is built. TearDown puts it back, so a test that sets a
    // default (as the twelve-hour one does) leaves the later tests unchanged.
    QLocale before;
    QWidget window;
    DateTimeBox* box = nullptr;
    QWidget* next = nullptr;

    // Call before any key is sent. The box gets focus with the Tab reason, and the line edit after
    // it is where Tab must land, so a test can check that leaving the box moved focus on.
    void make(DateTimeBox::Kind kind)
    {
        box = new DateTimeBox(kind, &window);
        next = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus(Qt::TabFocusReason);
    }
    void TearDown() override { QLocale::setDefault(before); }

    // Keys go to whichever widget has focus at that moment, so once a key moves focus, the keys
    // after it reach another widget.
    void typeKeys(const char* keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

TEST_F(BoxOnAForm, ATwelveHourClockReadsTheTypedAfternoon)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    make(DateTimeBox::Kind::Time);
    // Under the US twelve-hour format, "09", "30" and "pm" give 21:30. The box shows it back as
    // "09:30 PM".
    typeKeys("0930pm");
    press(Qt::Key_Tab);
    EXPECT_EQ(box->time(), QTime(21, 30));
    EXPECT_EQ(box->text(), "09:30 PM");
    EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(BoxOnAForm, AVisitWithoutTypingKeepsWhatTheFormatDoesNotShow)
{
    make(DateTimeBox::Kind::Time);
    box->setTimeFormat("HH:mm");
    // "HH:mm" shows neither the seconds nor the milliseconds. Passing through without typing must
    // keep them and must not emit valueChanged.
    box->setTime(QTime(23, 59, 59, 999));
    QSignalSpy changed(box, &DateTimeBox::valueChanged);
    press(Qt::Key_Tab);
    EXPECT_EQ(box->time(), QTime(23, 59, 59, 999));
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(BoxOnAForm, ABoxThatMustHoldADateRefusesBeingEmptiedAndKeepsItsDate)
{
    make(DateTimeBox::Kind::Date);
    box->setEmptyAllowed(false);
    box->setDate(QDate(2024, 3, 5));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab, Qt::ShiftModifier); // back into the box, its date selected
    QSignalSpy refused(box, &DateTimeBox::refused);
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    ASSERT_EQ(refused.size(), 1);
    // The refusal's text is the signal's first argument.
    EXPECT_EQ(refused.front().front().toString(), "'' is not a valid date");
    EXPECT_EQ(box->date(), QDate(2024, 3, 5));
    EXPECT_EQ(box->text(), "05/03/2024");
}

TEST_F(BoxOnAForm, EscapePutsTheCalendarAwayAndLeavesTheBoxAsItWas)
{
    make(DateTimeBox::Kind::Date);
    // F4 opens a calendar on today's date while the box is still empty. Escape must close it
    // without putting that date into the box.
    press(Qt::Key_F4);
    QCalendarWidget* calendar = box->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    press(Qt::Key_Escape);
    EXPECT_EQ(box->calendar(), nullptr);
    EXPECT_TRUE(box->isNull());
    EXPECT_EQ(QApplication::focusWidget(), box);
}

} // namespace
