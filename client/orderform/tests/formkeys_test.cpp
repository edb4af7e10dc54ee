// Escape and Tab in the forms of a work order, its items and their lines, pressed as a user presses
// them in the real form: Escape neither closes the form nor drops what was typed; Tab leaves a memo.
#include "client/orderform/tests/orderformfixture.h"
#include "client/testsupport/formsteps.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/modalscript.h"

#include <QPointer>

using tk::ui::testing::boxesOf;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::tabTo;
using tk::ui::testing::typeKeys;

namespace {

// One form reached by a command: the box typed into, the text typed, and a query that counts the
// rows holding that text after Ok.
struct EscapeCase
{
    const char* name;
    const char* command;
    const char* box; // typed into first, over what it shows
    const char* typed;
    const char* check; // one row holds what was typed
};

// Lets googletest print a case by its name instead of by its bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

// Every case starts on the first item ("Fan") of order 20, so the item, part-line and service-line
// commands have an item to work on.
class EscapeInEveryBox : public OrderFormFixture, public ::testing::WithParamInterface<EscapeCase>
{
protected:
    void SetUp() override
    {
        OrderFormFixture::SetUp();
        storeOrder(20, {"Fan"});
        standOnFirstItem(20);
    }

    // Real forms and boxes, played by the keys of the script.
    tk::ui::ScopedModalHandler realForms{{}};
    // Both handlers start with no entries, so forms and message boxes run for real and are driven
    // only by the script's keys.
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
};

TEST_P(EscapeInEveryBox, KeepsTheFormOpenWithWhatWasTyped)
{
    QStringList closedAt;
    QString keptText;
    ModalScript user;
    user.then([&](QWidget& form) {
        auto* box = form.findChild<QLineEdit*>(QString::fromLatin1(GetParam().box));
        ASSERT_TRUE(box) << GetParam().box;
        box->setFocus(); // as a click into the box
        // Ctrl+A selects what the box shows, so the typed text replaces it instead of being added
        // to it.
        pressKey(form, Qt::Key_A, Qt::ControlModifier);
        typeKeys(form, GetParam().typed);
        // The QPointer becomes null if Escape deletes the form; a form that is still alive but
        // hidden also counts as closed.
        const QPointer<QWidget> alive(&form);
        for (QWidget* each : boxesOf(form)) {
            const QString name = each->objectName();
            each->setFocus();
            pressKey(form, Qt::Key_Escape);
            if (!alive || !alive->isVisible()) {
                closedAt << name;
                return;
            }
        }
        keptText = box->text();
        // Alt+O presses the "&Ok" button through its mnemonic, as a user would, so the typed value
        // must survive every Escape and reach the database.
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    run([&] { runCommand(QString::fromLatin1(GetParam().command)); });
    EXPECT_TRUE(user.done()) << "the command opened no form";
    EXPECT_EQ(user.unexpected(), QStringList{}) << "shown: " << user.shown().join(", ").toStdString();
    EXPECT_EQ(user.leftUp(), QStringList{}) << "the form closed by its keys";
    EXPECT_EQ(closedAt, QStringList{}) << "Escape closed the form";
    EXPECT_EQ(keptText, QString::fromLatin1(GetParam().typed));
    // The count must be exactly 1: the text stored once and not lost or doubled.
    EXPECT_EQ(stored(QString::fromLatin1(GetParam().check)).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , EscapeInEveryBox,
    ::testing::Values(EscapeCase{"WorkOrder", "NewOrder", "cxDBTextEdit1", "Pump",
                                 "select count(*) from taskarions where c_shortdescription='Pump'"},
                      EscapeCase{"Item", "AddItem", "cxDBTextEdit1", "Valve",
                                 "select count(*) from items where c_description='Valve'"},
                      EscapeCase{"PartLine", "AddPartLine", "fcCalcEdit1", "7",
                                 "select count(*) from suplies where c_qtde=7"},
                      EscapeCase{"ServiceLine", "AddServiceLine", "fcCalcEdit1", "2",
                                 "select count(*) from workservices where c_horascobradas=2"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Tab in the memo boxes of the item and service-line forms, keys to the real form.
struct MemoCase
{
    // table is the table the memo is expected to be stored in for this form.
    const char* name;
    const char* command;
    const char* table;
};

void PrintTo(const MemoCase& c, std::ostream* os) { *os << c.name; }

class TabInLineMemos : public OrderFormFixture, public ::testing::WithParamInterface<MemoCase>
{
protected:
    void SetUp() override
    {
        OrderFormFixture::SetUp();
        storeOrder(20, {"Fan"});
        standOnFirstItem(20);
    }
    // Runs the command with one scripted step. It then checks that no other form appeared and that
    // the step's keys closed the form.
    void inForm(const char* command, std::function<void(QWidget&)> act)
    {
        ModalScript user;
        user.then(std::move(act));
        run([&] { runCommand(QString::fromLatin1(command)); });
        EXPECT_EQ(user.unexpected(), QStringList{});
        EXPECT_EQ(user.leftUp(), QStringList{}) << "the form closed by its keys";
    }
    tk::ui::ScopedModalHandler realForms{{}};
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
};

TEST_P(TabInLineMemos, LeaveTheMemoForTheNextBoxAndSaveItAsTyped)
{
    MemoTabs tabs;
    QStringList readOnlyStops;
    inForm(GetParam().command, [&](QWidget& form) {
        readOnlyStops = readOnlyTabStops(form);
        tabs = tabThroughMemos(form);
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    // Exactly one memo must be found and left by Tab; stuck lists the memos that Tab did not
    // leave.
    EXPECT_EQ(tabs.memos, 1);
    EXPECT_EQ(tabs.stuck, QStringList{});
    EXPECT_EQ(readOnlyStops, QStringList{}) << "boxes that only show a value take no Tab";
    for (const auto& [field, text] : tabs.typed) {
        EXPECT_EQ(text, "Memo 1");
        // The column name fills both %1 places, so the query returns the stored memo of that
        // column; each must read "Memo 1".
        EXPECT_EQ(stored(QStringLiteral("select %1 from %2 where %1 like 'Memo%'").arg(field, GetParam().table)),
                  QVariant("Memo 1"));
    }
}

INSTANTIATE_TEST_SUITE_P(, TabInLineMemos,
                         ::testing::Values(MemoCase{"Item", "AddItem", "items"},
                                           MemoCase{"ServiceLine", "AddServiceLine", "workservices"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses the fixture's SetUp without a parameter. From the service details memo, one Tab must reach
// "&Ok", and Space must press it and store the typed text.
TEST_F(TabInLineMemos, TabFromTheServiceDetailsReachesOkAndSpaceSavesTheLine)
{
    QString reached;
    inForm("AddServiceLine", [&](QWidget& form) {
        tabTo(form, "cxDBMemo1");
        typeKeys(form, "Fan cleaned");
        pressKey(form, Qt::Key_Tab);
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        // If focus lands on something other than a button, its object name is kept instead, so the
        // failure shows where Tab went.
        reached = button ? button->text() : focusName();
        pressKey(form, Qt::Key_Space);
    });
    EXPECT_EQ(reached, "&Ok");
    EXPECT_EQ(stored("select c_observacao from workservices"), QVariant("Fan cleaned"));
}

} // namespace
