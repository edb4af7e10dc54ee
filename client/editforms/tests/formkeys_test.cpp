// Keys in the edit forms of the master data, users and user types, pressed as a user presses them in
// the real form: Enter takes what was typed and saves nothing, only "&Ok" saves, and saves it as typed.
#include "client/testsupport/formsteps.h"
#include "client/testsupport/mainwindowfixture.h"

#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/modalscript.h"

#include <QPointer>

using tk::client::EntityKind;
using tk::ui::testing::boxesOf;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::tabTo;
using tk::ui::testing::typeKeys;

namespace {

// Fixture whose add drives one add form through a ModalScript. The step plays the form, and the
// checks after the command report whether the form came up, whether anything else was shown, and
// whether the form still stood when the step ended.
class FormKeys : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        createWindow();
    }

    // The add form of the entity, played by the step, on its dataset opened as its list opens it.
    void add(EntityKind kind, ModalScript::Step step)
    {
        tk::dataset::ClientDataSet& rows = window->commands().entity(kind).dataSet();
        // An already active dataset is left untouched, so rows posted earlier in a test stay in
        // it.
        if (!rows.isActive())
            rows.open();
        ModalScript user;
        user.then(std::move(step));
        // Add runs the form modally, so this returns only after the script's step has run and the
        // modal loop has ended. The guard ends a silent abort quietly, as a click would.
        tk::ui::runGuarded([&] { window->commands().Add(kind); }, "test");
        EXPECT_TRUE(user.done()) << "the command opened no form";
        EXPECT_EQ(user.unexpected(), QStringList{}) << "shown: " << user.shown().join(", ").toStdString();
        // leftUp is empty only when the keys the step pressed closed the form, rather than the
        // fixture closing it afterwards.
        EXPECT_EQ(user.leftUp(), QStringList{}) << "the form closed by its keys";
    }

    // Real boxes: a question or refusal that comes up counts as unexpected.
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
};

// One row per form: its test name, the entity whose Add command opens it, the table whose rows are
// counted or read back, and how many memo boxes tabbing must find.
struct FormCase
{
    const char* name;
    EntityKind kind;
    const char* table;
    int memos; // memo boxes on the form
};

// Thirteen forms, the eleven master-data forms plus users and user types; each row feeds both
// parameterized suites below.
const FormCase kForms[] = {
    {"Status", EntityKind::Status, "status", 0},
    {"OrderCategory", EntityKind::OrderCategory, "categoria", 0},
    {"Part", EntityKind::Part, "parts", 1},
    {"Service", EntityKind::Service, "serviceslist", 1},
    {"TravelRate", EntityKind::TravelRate, "travelrate", 0},
    {"Client", EntityKind::Client, "clientes", 2},
    {"Vendor", EntityKind::Vendor, "vendors", 2},
    {"PartCategory", EntityKind::PartCategory, "categopart", 1},
    {"Technician", EntityKind::Technician, "techs", 0},
    {"Contract", EntityKind::Contract, "contracts", 1},
    {"Company", EntityKind::Company, "corporate", 1},
    {"User", EntityKind::User, "users", 0},
    {"UserType", EntityKind::UserType, "tipusu", 0},
};

// gtest uses this as the test-name suffix, so names must stay letters, digits and underscores.
std::string formCaseName(const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; }

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class EnterInEveryBox : public FormKeys, public ::testing::WithParamInterface<FormCase>
{
};

// Counts the table first, types into the focused first box, then presses Enter in every box in
// turn. The first box whose Enter makes the form vanish is recorded and the walk stops; otherwise
// Alt+C leaves the form.
TEST_P(EnterInEveryBox, SavesNothingAndLeavesTheFormOpen)
{
    const QString rows = QStringLiteral("select count(*) from %1").arg(GetParam().table);
    const QString before = stored(rows);
    QStringList closedAt;
    int boxes = 0;
    add(GetParam().kind, [&](QWidget& form) {
        typeKeys(form, "Typed");
        // QPointer turns null if Enter deletes the form, so the check after each key covers
        // deletion as well as hiding.
        const QPointer<QWidget> alive(&form);
        for (QWidget* box : boxesOf(form)) {
            const QString name = box->objectName();
            box->setFocus(); // as a click into the box
            pressKey(form, Qt::Key_Return);
            ++boxes;
            if (!alive || !alive->isVisible()) {
                closedAt << name;
                return;
            }
        }
        // Alt+C, the Cancel mnemonic, leaves without saving, so the row count must match the one
        // taken before.
        pressKey(form, Qt::Key_C, Qt::AltModifier);
    });
    EXPECT_GT(boxes, 0);
    EXPECT_EQ(closedAt, QStringList{}) << "Enter closed the form";
    EXPECT_EQ(stored(rows), before);
}

INSTANTIATE_TEST_SUITE_P(, EnterInEveryBox, ::testing::ValuesIn(kForms), formCaseName);

class TabInEveryMemo : public FormKeys, public ::testing::WithParamInterface<FormCase>
{
};

// tabThroughMemos reports the memo count, the boxes Tab could not leave, and each memo's field
// with the text it ended up holding. The i-th memo must hold "Memo i+1"; for example, the Client
// form's two memos hold "Memo 1" and "Memo 2", each read back from its column.
TEST_P(TabInEveryMemo, LeavesItForTheNextBoxAndTheMemoIsSavedAsTyped)
{
    MemoTabs tabs;
    QStringList readOnlyStops;
    add(GetParam().kind, [&](QWidget& form) {
        typeKeys(form, "Zz memo");
        readOnlyStops = readOnlyTabStops(form);
        tabs = tabThroughMemos(form);
        // A form with a memo is saved; one without is left as it came.
        pressKey(form, tabs.memos > 0 ? Qt::Key_O : Qt::Key_C, Qt::AltModifier);
    });
    EXPECT_EQ(tabs.memos, GetParam().memos);
    EXPECT_EQ(tabs.stuck, QStringList{});
    EXPECT_EQ(readOnlyStops, QStringList{}) << "boxes that only show a value take no Tab";
    for (int i = 0; i < tabs.typed.size(); ++i) {
        const auto& [field, text] = tabs.typed[i];
        const QString typed = QStringLiteral("Memo %1").arg(i + 1);
        EXPECT_EQ(text, typed) << field.toStdString();
        // The like 'Memo%' filter finds the saved row by its memo; a form with no memos leaves the
        // loop empty, so no saved row is needed.
        EXPECT_EQ(stored(QStringLiteral("select %1 from %2 where %1 like 'Memo%'").arg(field, GetParam().table)), typed)
            << field.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, TabInEveryMemo, ::testing::ValuesIn(kForms), formCaseName);

// Tab out of the email box lands in the technician notes, where Ctrl+Tab types a tab character
// instead of moving; the plain Tab after it goes on to the general notes.
TEST_F(FormKeys, NotesTypedAfterTabLandInTheNextMemoAndCtrlTabTypesATab)
{
    add(EntityKind::Client, [](QWidget& form) {
        typeKeys(form, "Acme");
        tabTo(form, "cxDBHyperLinkEdit1");
        pressKey(form, Qt::Key_Tab);
        typeKeys(form, "Ring first");
        pressKey(form, Qt::Key_Tab, Qt::ControlModifier);
        typeKeys(form, "then knock");
        pressKey(form, Qt::Key_Tab);
        typeKeys(form, "Pays on time");
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    EXPECT_EQ(stored("select c_technotes from clientes where c_nome='Acme'"), "Ring first\tthen knock");
    EXPECT_EQ(stored("select c_generalnotes from clientes where c_nome='Acme'"), "Pays on time");
}

TEST_F(FormKeys, EnterInTheRateTakesItAndTheCostTypedAfterIsSavedWithIt)
{
    add(EntityKind::Service, [](QWidget& form) {
        const QPointer<QWidget> alive(&form);
        typeKeys(form, "Visit");
        pressKey(form, Qt::Key_Tab);
        typeKeys(form, "12.5");
        // Enter in the rate must commit 12.5 and keep the form up; if the form closed, the step
        // stops here and the stored check below fails.
        pressKey(form, Qt::Key_Return);
        if (!alive || !alive->isVisible())
            return;
        pressKey(form, Qt::Key_Tab);
        typeKeys(form, "3");
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    // The cost typed as 3 reads back as 3.0 in the text the concatenation builds.
    EXPECT_EQ(stored("select c_descricao || '|' || c_valorcobrado || '|' || c_custo from serviceslist"),
              "Visit|12.5|3.0");
}

// The email box keeps two addresses and their separator exactly as typed; whether such an address
// may be opened as a link is checked separately in ClientAddress.
TEST_F(FormKeys, AnEmailOfTwoAddressesIsStoredAsTyped)
{
    add(EntityKind::Client, [](QWidget& form) {
        typeKeys(form, "Acme");
        QWidget* email = form.findChild<QWidget*>("cxDBHyperLinkEdit1");
        ASSERT_TRUE(email);
        email->setFocus(); // as a click into the box
        typeKeys(form, "a@b.com; c@d.com");
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    EXPECT_EQ(stored("select c_email from clientes where c_nome='Acme'"), "a@b.com; c@d.com");
}

} // namespace
