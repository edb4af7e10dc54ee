// Keys in the edit forms of the master data, users and user types, pressed as a user presses them in
// the real form: Enter takes what was typed and saves nothing, only "&Ok" saves, and saves it as typed.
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
using tk::ui::testing::typeKeys;

namespace {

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
        if (!rows.isActive())
            rows.open();
        ModalScript user;
        user.then(std::move(step));
        tk::ui::runGuarded([&] { window->commands().Add(kind); }, "test");
        EXPECT_TRUE(user.done()) << "the command opened no form";
        EXPECT_EQ(user.unexpected(), QStringList{}) << "shown: " << user.shown().join(", ").toStdString();
        EXPECT_EQ(user.leftUp(), QStringList{}) << "the form closed by its keys";
    }

    // Real boxes: a question or refusal that comes up counts as unexpected.
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
};

struct FormCase
{
    const char* name;
    EntityKind kind;
    const char* table;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class EnterInEveryBox : public FormKeys, public ::testing::WithParamInterface<FormCase>
{
};

TEST_P(EnterInEveryBox, SavesNothingAndLeavesTheFormOpen)
{
    const QString rows = QStringLiteral("select count(*) from %1").arg(GetParam().table);
    const QString before = stored(rows);
    QStringList closedAt;
    int boxes = 0;
    add(GetParam().kind, [&](QWidget& form) {
        typeKeys(form, "Typed");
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
        pressKey(form, Qt::Key_C, Qt::AltModifier);
    });
    EXPECT_GT(boxes, 0);
    EXPECT_EQ(closedAt, QStringList{}) << "Enter closed the form";
    EXPECT_EQ(stored(rows), before);
}

INSTANTIATE_TEST_SUITE_P(, EnterInEveryBox,
                         ::testing::Values(FormCase{"Status", EntityKind::Status, "status"},
                                           FormCase{"OrderCategory", EntityKind::OrderCategory, "categoria"},
                                           FormCase{"Part", EntityKind::Part, "parts"},
                                           FormCase{"Service", EntityKind::Service, "serviceslist"},
                                           FormCase{"TravelRate", EntityKind::TravelRate, "travelrate"},
                                           FormCase{"Client", EntityKind::Client, "clientes"},
                                           FormCase{"Vendor", EntityKind::Vendor, "vendors"},
                                           FormCase{"PartCategory", EntityKind::PartCategory, "categopart"},
                                           FormCase{"Technician", EntityKind::Technician, "techs"},
                                           FormCase{"Contract", EntityKind::Contract, "contracts"},
                                           FormCase{"Company", EntityKind::Company, "corporate"},
                                           FormCase{"User", EntityKind::User, "users"},
                                           FormCase{"UserType", EntityKind::UserType, "tipusu"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormKeys, EnterInTheRateTakesItAndTheCostTypedAfterIsSavedWithIt)
{
    add(EntityKind::Service, [](QWidget& form) {
        const QPointer<QWidget> alive(&form);
        typeKeys(form, "Visit");
        pressKey(form, Qt::Key_Tab);
        typeKeys(form, "12.5");
        pressKey(form, Qt::Key_Return);
        if (!alive || !alive->isVisible())
            return;
        pressKey(form, Qt::Key_Tab);
        typeKeys(form, "3");
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    EXPECT_EQ(stored("select c_descricao || '|' || c_valorcobrado || '|' || c_custo from serviceslist"),
              "Visit|12.5|3.0");
}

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
