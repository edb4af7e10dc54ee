/*
 * Tests the list form over the fixture's things dataset, each run showing it modally while a
 * scoped handler plays the user and the form is returned for inspection. It checks that the add,
 * edit and delete keys each run their command once and still reach the grid, and that Escape
 * leaves the list open. It also checks that the select button reports the current row's code and
 * name but is hidden in mode 2, that showing the list opens or refreshes the dataset as the
 * description's load setting says, and that a Print Grid entry appears in the grid's menu only
 * when an export action is set.
 */
#include "formsfixture.h"

#include "platform/ui/forms/listform.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/testing/formdriver.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using tk::dataset::GridColumn;
using tk::ui::ListActions;
using tk::ui::ListForm;
using tk::ui::ListFormDescription;
using tk::ui::testing::clickButton;

namespace {

// Counts the presses of one key that reach a widget.
class KeyCounter : public QObject
{
public:
    // Counts presses of one key code without consuming them.
    explicit KeyCounter(int key)
        : m_key(key)
    {
    }
    int keys = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == m_key)
            ++keys;
        // Returning false lets every event go on to the grid, so counting does not change what the
        // grid does with the key.
        return false;
    }

private:
    int m_key;
};

class ListFormTest : public FormsFixture
{
protected:
    // The caption "&Select Thing" is the button the select test clicks; the column list gives the
    // grid two plain columns with fixed widths.
    ListFormDescription description{
        "Form_Things",
        "Things",
        "Things List",
        "Thing Maintenance",
        "&Select Thing",
        {600, 400},
        {{GridColumn::plain("c_code", "Code"), 60}, {GridColumn::plain("c_name", "Name"), 200}},
        "c_code",
        "c_name"};
    QStringList commands;
    // Each action only records its name, so a test sees which command ran and how many times; the
    // last member is left empty and set by the print test.
    ListActions actions{
        [this] { commands << "add"; }, [this] { commands << "edit"; }, [this] { commands << "delete"; }, {}};

    // Shows the list in the mode; `act` plays the user while it is up.
    std::unique_ptr<ListForm> run(int mode, const std::function<void(ListForm&)>& act)
    {
        // A fresh form for every run, with its mode set before it is shown.
        auto form = std::make_unique<ListForm>(things, description, actions);
        form->SearchMode = mode;
        // The handler receives the dialog while runModal is in its loop, so act works on the form
        // as it is on screen.
        tk::ui::ScopedModalHandler handler([&](QDialog& dialog) { act(static_cast<ListForm&>(dialog)); });
        tk::ui::runModal(*form);
        return form;
    }
};

struct KeyCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* command;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ListKeys : public ListFormTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(ListKeys, ActOnceThroughTheirButtonAndStillReachTheGrid)
{
    // The counter is installed inside act because the grid exists only once the form is built.
    KeyCounter counter(GetParam().key);
    run(1, [&](ListForm& list) {
        list.grid()->installEventFilter(&counter);
        QTest::keyClick(list.grid(), Qt::Key(GetParam().key), GetParam().modifiers);
        EXPECT_TRUE(list.isVisible());
    });
    // Exactly one entry: the command ran once and no other command ran.
    EXPECT_EQ(commands, QStringList{GetParam().command});
    EXPECT_EQ(counter.keys, 1) << "the form left the key to the grid";
}

// Both Enter keys must map to edit; the keypad one carries the keypad modifier as a real keypad
// press does.
INSTANTIATE_TEST_SUITE_P(, ListKeys,
                         ::testing::Values(KeyCase{"F6", Qt::Key_F6, Qt::NoModifier, "add"},
                                           KeyCase{"CtrlInsert", Qt::Key_Insert, Qt::ControlModifier, "add"},
                                           KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, "edit"},
                                           KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "edit"},
                                           KeyCase{"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier, "delete"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListFormTest, EscapeDoesNotCloseCloseAndTheFrameReturnNothingPicked)
{
    // Escape is sent to the grid, where the form would see it, before the Close button ends the
    // run.
    auto list = run(1, [](ListForm& l) {
        QTest::keyClick(l.grid(), Qt::Key_Escape);
        EXPECT_TRUE(l.isVisible()) << "Escape does not close a list";
        clickButton(l, "&Close");
    });
    EXPECT_FALSE(list->Picked);
    // Closing the window itself must also leave nothing picked, with the picked code at 0.
    list = run(1, [](ListForm& l) { l.close(); });
    EXPECT_FALSE(list->Picked);
    EXPECT_EQ(list->PickedCode, 0);
}

TEST_F(ListFormTest, SelectPicksTheCurrentRowsCodeAndNameBrowseModeHidesIt)
{
    auto list = run(1, [&](ListForm& l) {
        // Moving the dataset while the list is up makes the grid follow, so Select then reads the
        // Bell row.
        ASSERT_TRUE(things.locate("c_name", "Bell"));
        clickButton(l, "&Select Thing");
    });
    EXPECT_TRUE(list->Picked);
    EXPECT_EQ(list->PickedCode, 2);
    EXPECT_EQ(list->PickedName, "Bell");
    // Looks the button up by its object name, TeButton1.
    run(2, [](ListForm& l) { EXPECT_FALSE(l.findChild<QPushButton*>("TeButton1")->isVisible()); });
}

struct LoadCase
{
    const char* name;
    ListFormDescription::Load load;
    bool open;
    bool seesNewRow;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ListLoad : public ListFormTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(ListLoad, ShowingTheListBringsItsDatasetUpToDateAsTheListSays)
{
    // Clock is inserted straight into the table after the dataset opened, so only a fresh open or
    // refresh of the dataset can show it.
    description.load = GetParam().load;
    if (!GetParam().open)
        things.close();
    exec("insert into things values (3, 'Clock', false, null)");
    run(2, [](ListForm&) {});
    EXPECT_TRUE(things.isActive()) << "the list never closes its dataset";
    // OpenIfClosed with an open list keeps the rows it had, so Clock stays out of sight there.
    EXPECT_EQ(things.locate("c_name", "Clock"), GetParam().seesNewRow);
}

INSTANTIATE_TEST_SUITE_P(
    , ListLoad,
    ::testing::Values(LoadCase{"RefreshAnOpenList", ListFormDescription::Load::RefreshOrOpen, true, true},
                      LoadCase{"OpenAClosedList", ListFormDescription::Load::RefreshOrOpen, false, true},
                      LoadCase{"KeepAnOpenList", ListFormDescription::Load::OpenIfClosed, true, false},
                      LoadCase{"OpenAClosedListOnce", ListFormDescription::Load::OpenIfClosed, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListFormTest, PrintGridIsOfferedOnlyWithAnExportAndHandsItTheGrid)
{
    // Without an export action the grid is given no menu at all.
    run(2, [](ListForm& l) { EXPECT_EQ(l.grid()->popupMenu(), nullptr); });
    tk::ui::DataGrid* exported = nullptr;
    actions.exportGrid = [&](tk::ui::DataGrid& grid) { exported = &grid; };
    run(2, [&](ListForm& l) {
        ASSERT_NE(l.grid()->popupMenu(), nullptr);
        // value(0) yields null on an empty menu instead of failing, so the assertion below reports
        // it.
        QAction* print = l.grid()->popupMenu()->actions().value(0);
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->text(), "Print Grid");
        print->trigger();
        EXPECT_EQ(exported, l.grid());
    });
}

} // namespace
