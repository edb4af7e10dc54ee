// Escape in the forms of a work order, its items and their lines, pressed as a user presses it in
// the real form: it neither closes the form nor drops what was typed.
#include "client/orderform/tests/orderformfixture.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/modalscript.h"

#include <QPointer>

using tk::ui::testing::boxesOf;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::typeKeys;

namespace {

struct EscapeCase
{
    const char* name;
    const char* command;
    const char* box; // typed into first, over what it shows
    const char* typed;
    const char* check; // one row holds what was typed
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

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
        pressKey(form, Qt::Key_A, Qt::ControlModifier);
        typeKeys(form, GetParam().typed);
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
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    });
    run([&] { runCommand(QString::fromLatin1(GetParam().command)); });
    EXPECT_TRUE(user.done()) << "the command opened no form";
    EXPECT_EQ(user.unexpected(), QStringList{}) << "shown: " << user.shown().join(", ").toStdString();
    EXPECT_EQ(user.leftUp(), QStringList{}) << "the form closed by its keys";
    EXPECT_EQ(closedAt, QStringList{}) << "Escape closed the form";
    EXPECT_EQ(keptText, QString::fromLatin1(GetParam().typed));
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
