// The main window's keys as a user presses them, with the real question boxes and forms they open
// answered by keys from inside, and the database read afterwards: one press, one command.
#include "client/mainwindow/form_principal.h"
#include "client/testsupport/mainwindowfixture.h"

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/testing/modalscript.h"

#include <QApplication>

using tk::ui::testing::holdKey;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressing;
using tk::ui::testing::pressKey;
using tk::ui::testing::typeKeys;

namespace {

using Play = std::function<void(QWidget& window)>;

// One row of the table: keys played on the main window, the steps that answer each window it opens
// in turn, and a query whose single result must equal expected.
struct KeyCase
{
    const char* name;
    Play atTheWindow;
    std::vector<ModalScript::Step> inTheWindowsItOpens;
    const char* check; // what the database holds afterwards
    const char* expected;
};

// Lets the test framework print a failing case by its name instead of the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Wraps one press of a key as a play on the window.
Play press(int key)
{
    return [key](QWidget& w) { pressKey(w, key); };
}

// Return gives the box's yes, as the delete cases that expect one order fewer show.
const ModalScript::Step kYes = pressing({{Qt::Key_Return, Qt::NoModifier}});
// Alt+N answers no; the case using it expects all three orders still live.
const ModalScript::Step kNo = pressing({{Qt::Key_N, Qt::AltModifier}});
// A client code typed over the one shown, then "&Ok".
const ModalScript::Step kClientFourThenOk = [](QWidget& form) {
    pressKey(form, Qt::Key_A, Qt::ControlModifier);
    typeKeys(form, "4");
    pressKey(form, Qt::Key_O, Qt::AltModifier);
};

// Counts orders not deleted; with the three inserted in SetUp, one deletion reads "2".
const char* const kLiveOrders = "select count(*) from taskarions where c_excluido=0";
// Order 1 is stored with client 0, so "4" shows that the F3 form edited that existing order.
const char* const kFirstOrdersClient = "select c_codcli from taskarions where c_codwork=1";

class OneKeyOneCommand : public MainWindowFixture, public ::testing::WithParamInterface<KeyCase>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Client 4 exists so that the code typed by kClientFourThenOk names a real client.
        exec("insert into clientes (c_codcli, c_nome, c_excluido) values (4, 'Acme', false)");
        for (int code = 1; code <= 3; ++code)
            exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_excluido) "
                                "values (%1, '2024-03-05 08:00:00.000', 0, false)")
                     .arg(code));
        // Puts the key for TASKARIONS at 3, the highest order code inserted above.
        exec("update cfgs set c_chave=3 where c_entidade='TASKARIONS'");
        createWindow();
        window->show();
        // The window is shown, made active and its grid focused, with events processed, so that
        // the key presses reach the grid as a user's would.
        QApplication::setActiveWindow(window.get());
        window->cxGrid1().setFocus();
        QApplication::processEvents();
    }

    // Real boxes, answered by the keys of the script.
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
};

TEST_P(OneKeyOneCommand, RunsTheCommandOnceWhateverIsTypedInWhatItOpens)
{
    // The script is set up before the key is played, and its steps are used in order as each
    // window opens.
    ModalScript user;
    for (const ModalScript::Step& step : GetParam().inTheWindowsItOpens)
        user.then(step);
    GetParam().atTheWindow(*window);
    // done means every step was used, unexpected lists windows that came with no step left, and
    // leftUp lists windows still open afterwards.
    EXPECT_TRUE(user.done()) << "a window that should have come did not";
    EXPECT_EQ(user.unexpected(), QStringList{}) << "shown: " << user.shown().join(", ").toStdString();
    EXPECT_EQ(user.leftUp(), QStringList{}) << "every window closed by its keys";
    EXPECT_EQ(stored(GetParam().check), QString::fromLatin1(GetParam().expected));
}

// The empty prefix and the name generator report each case under its own name, such as
// DeleteHeldDownAsksOnce, where five repeats of the key must still ask only once.
INSTANTIATE_TEST_SUITE_P(
    , OneKeyOneCommand,
    ::testing::Values(
        KeyCase{"DeleteThenEnterDeletesOne", press(Qt::Key_Delete), {kYes}, kLiveOrders, "2"},
        KeyCase{"DeleteThenAltNDeletesNone", press(Qt::Key_Delete), {kNo}, kLiveOrders, "3"},
        KeyCase{"DeleteTypedAgainIntoTheQuestionThenEnter",
                press(Qt::Key_Delete),
                {pressing({{Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}})},
                kLiveOrders,
                "2"},
        KeyCase{"DeleteHeldDownAsksOnce", [](QWidget& w) { holdKey(w, Qt::Key_Delete, 5); }, {kYes}, kLiveOrders, "2"},
        KeyCase{"F2TypedAndOkStoresOneOrder",
                press(Qt::Key_F2),
                {kClientFourThenOk},
                "select count(*) from taskarions where c_codcli=4",
                "1"},
        KeyCase{"F3TypedAndOkOpensOneForm", press(Qt::Key_F3), {kClientFourThenOk}, kFirstOrdersClient, "4"},
        KeyCase{"F9ThenCancelOpensOneSearch",
                press(Qt::Key_F9),
                {pressing({{Qt::Key_C, Qt::AltModifier}})},
                kLiveOrders,
                "3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
