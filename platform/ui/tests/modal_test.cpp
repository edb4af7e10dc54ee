/*
 * Tests runModal and ScopedModalHandler with EditForm, a dialog whose Ok slot runs an optional
 * beforeOk hook before accepting. With a handler installed, runModal hands each dialog to it while
 * the dialog is visible and the active modal widget. This includes a dialog opened from inside
 * another dialog's Ok handler, so handler calls nest. A throw from abortSilently in beforeOk
 * leaves the form open, and runModal then reports Rejected. Without a handler, the form runs its
 * own modal loop, driven here by a zero-delay timer.
 */
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"
#include "platform/ui/testing/formdriver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tk::ui;
using tk::ui::testing::clickButton;
using tk::ui::testing::typeText;

namespace {

// A small edit form: a text box and "&Ok", whose handler may open a further form first.
class EditForm : public QDialog
{
public:
    explicit EditForm(const QString& name, QWidget* parent = nullptr)
        : QDialog(parent)
    {
        setObjectName(name);
        edit = new QLineEdit(this);
        auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        // beforeOk runs first, so a throw from it, such as abortSilently in a later test, skips
        // accept() and the form stays up.
        connect(ok, &QPushButton::clicked, this, guarded([this] {
                    if (beforeOk)
                        beforeOk();
                    accept();
                }));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

    QLineEdit* edit;
    // Empty by default, in which case Ok accepts at once.
    std::function<void()> beforeOk;
};

TEST(ModalSeam, NestedFormsAreDrivenWhileEachIsUpAndModal)
{
    EditForm outer("Form_Taskarion");
    QString pickedInOuter;
    outer.beforeOk = [&] {
        // Ok of the outer form opens a picker first, as a work-order form picks its client.
        EditForm picker("Form_Search_Clientes", &outer);
        // Called while the handler is still inside clickButton for the outer form, so the handler
        // is entered again for the picker before its first call returns.
        if (runModal(picker) == QDialog::Accepted)
            pickedInOuter = picker.edit->text();
    };

    QStringList seen;
    ScopedModalHandler handler([&](QDialog& dialog) {
        seen << dialog.objectName();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        auto& form = static_cast<EditForm&>(dialog);
        // Each form gets different text, so the checks at the end show which edit received which
        // value.
        typeText(*form.edit, dialog.objectName() == "Form_Taskarion" ? "Ordem nº 1 – São Paulo" : "Cliente Ærø");
        clickButton(dialog, "&Ok");
        // clickButton has already closed the dialog by the time it returns.
        EXPECT_FALSE(dialog.isVisible());
    });

    EXPECT_EQ(runModal(outer), QDialog::Accepted);
    // The outer form reaches the handler first; the picker it opens comes second.
    EXPECT_EQ(seen, (QStringList{"Form_Taskarion", "Form_Search_Clientes"}));
    EXPECT_EQ(outer.edit->text(), "Ordem nº 1 – São Paulo");
    EXPECT_EQ(pickedInOuter, "Cliente Ærø");
    // Both modal sessions have ended and no modal widget is left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ModalSeam, RefusedOkKeepsTheFormOpenAndLeavingItUpCancels)
{
    EditForm form("Form_CadPc");
    form.beforeOk = [] { abortSilently(); };
    bool stillUpAfterOk = false;
    ScopedModalHandler handler([&](QDialog& dialog) {
        clickButton(dialog, "&Ok");
        stillUpAfterOk = dialog.isVisible();
    });
    // The handler returns with the form still visible, so runModal itself rejects and closes it.
    EXPECT_EQ(runModal(form), QDialog::Rejected);
    EXPECT_TRUE(stillUpAfterOk);
    EXPECT_FALSE(form.isVisible());
}

TEST(ModalSeam, FormThatFreesItselfIsGoneAfterItCloses)
{
    // The QPointer turns null once the form is deleted. WA_DeleteOnClose makes closing schedule
    // that deletion.
    QPointer<EditForm> form = new EditForm("Form_Sobre");
    form->setAttribute(Qt::WA_DeleteOnClose);
    ScopedModalHandler handler([](QDialog& dialog) { clickButton(dialog, "&Ok"); });
    EXPECT_EQ(runModal(*form), QDialog::Accepted);
    // Delivers the scheduled deletion now rather than waiting for an event loop to run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(ModalSeam, WithoutAHandlerTheFormRunsItsOwnModalLoop)
{
    EditForm form("Form_Login");
    bool wasModal = false;
    // Fires inside the form's own exec loop, which is why the form is the active modal widget
    // there.
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == &form;
        form.edit->setText("admin");
        clickButton(form, "&Cancel");
    });
    EXPECT_EQ(runModal(form), QDialog::Rejected);
    EXPECT_TRUE(wasModal);
}

} // namespace
