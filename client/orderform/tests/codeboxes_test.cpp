// The codes of the work order, its lines and the client: each code under its caption, the name behind
// it in a read-only box of its own, and a form that keeps its size whatever the name.
#include "client/orderform/tests/orderformfixture.h"
#include "client/testsupport/formsteps.h"

#include <QLabel>

using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::tabTo;
using tk::ui::testing::typeKeys;

namespace {

struct CodeCase
{
    const char* name;
    const char* command;
    const char* form;
    const char* code; // the code box
    const char* codeCaption;
    const char* nameBox;
    const char* nameCaption; // empty: the name box sits beside the code
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

// Order 20 with its item 1 current, the forms running their own loops.
class OrderForms : public OrderFormFixture
{
protected:
    tk::ui::ScopedModalHandler realLoops{{}};

    void SetUp() override
    {
        OrderFormFixture::SetUp();
        storeOrder(20, {"Fan"});
        standOnFirstItem(20);
        // As the client list has it when its "&Add - F6" adds a client.
        auto& clients = window->commands().entity(tk::client::EntityKind::Client).dataSet();
        if (!clients.isActive())
            clients.open();
    }

    // The caption of the label whose buddy is the control; "<none>" without one.
    static QString captionOf(QDialog& form, QWidget* control)
    {
        for (QLabel* label : form.findChildren<QLabel*>())
            if (label->buddy() == control)
                return label->text();
        return QStringLiteral("<none>");
    }
};

class CodeBoxes : public OrderForms, public ::testing::WithParamInterface<CodeCase>
{
};

TEST_P(CodeBoxes, ACodeStandsUnderItsCaptionAndItsNameInAReadOnlyBoxTabPassesBy)
{
    QString codeCaption, nameCaption;
    bool readOnly = false, tabStops = true;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        auto* code = form.findChild<QLineEdit*>(GetParam().code);
        auto* name = form.findChild<QLineEdit*>(GetParam().nameBox);
        ASSERT_TRUE(code && name);
        codeCaption = captionOf(form, code);
        nameCaption = captionOf(form, name);
        readOnly = name->isReadOnly();
        tabStops = name->focusPolicy() & Qt::TabFocus;
        form.reject();
    }));
    run([&] { runCommand(GetParam().command); });
    EXPECT_EQ(user.shown(), QStringList{GetParam().form});
    EXPECT_EQ(codeCaption, GetParam().codeCaption);
    EXPECT_EQ(nameCaption, *GetParam().nameCaption ? GetParam().nameCaption : "<none>");
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(tabStops);
}

INSTANTIATE_TEST_SUITE_P(, CodeBoxes,
                         ::testing::Values(CodeCase{"OrderClient", "EditOrder", "Form_taskarion", "cxDBButtonEdit1",
                                                    "Customer:", "cxTextEdit2", ""},
                                           CodeCase{"OrderTechnician", "EditOrder", "Form_taskarion", "cxDBButtonEdit2",
                                                    "Code:", "cxTextEdit1", "Technician:"},
                                           CodeCase{"ServiceRate", "AddServiceLine", "form_CadWorkService",
                                                    "cxDBButtonEdit1", "Code:", "cxTextEdit1", "Rate:"},
                                           CodeCase{"ServiceTechnician", "AddServiceLine", "form_CadWorkService",
                                                    "cxDBButtonEdit2", "Code:", "cxTextEdit2", "Technician:"},
                                           CodeCase{"PartLinePart", "AddPartLine", "Form_cadsuplie", "cxDBButtonEdit1",
                                                    "Code:", "cxTextEdit1", "Part:"},
                                           CodeCase{"ClientPreferredTechnician", "AddClient", "Form_cadcli",
                                                    "cxDBButtonEdit1", "Code:", "cxTextEdit1", "Preferred tech:"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderForms, TheOrderFormKeepsItsSizeWhenALongClientNameAppears)
{
    exec(QStringLiteral("insert into clientes (c_codcli, c_nome, c_excluido) values (5, '%1', false)")
             .arg(QString(120, u'W')));
    QSize before, after;
    QString shown;
    ModalScript user;
    user.then(playing([&](QDialog& form) {
        before = form.size();
        typeKeys(form, "5");
        pressKey(form, Qt::Key_Tab);
        QApplication::processEvents();
        after = form.size();
        shown = textOf(form, "cxTextEdit2");
        form.reject();
    }));
    run([&] { runCommand("NewOrder"); });
    EXPECT_EQ(user.shown(), QStringList{"Form_taskarion"});
    EXPECT_EQ(shown, QString(120, u'W'));
    EXPECT_EQ(after, before);
}

} // namespace
