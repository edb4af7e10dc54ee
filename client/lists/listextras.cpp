// The lists that carry commands of their own: the client list prints a client, the part list moves
// stock, the company list chooses the active company.
#include "client/lists/form_stock.h"
#include "client/lists/listdescriptions.h"
#include "client/lists/listforms.h"
#include "client/lists/listshost.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace tk::client {

using tk::dataset::ClientDataSet;
using tk::ui::ListActions;
using tk::ui::ListForm;
using tk::ui::ListFormDescription;

namespace {

// The button is appended to the parent's existing layout, so the parent must already have one.
// autoDefault is off, so a focused button does not become the default.
QPushButton* commandButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    parent->layout()->addWidget(b);
    return b;
}

// The command runs inside guardedAt under a name such as "Form_Search_part.TeButton7Click". The
// form is the connection's context, so the connection ends when the form is destroyed.
void onClick(QPushButton* button, ListForm* form, std::function<void()> command, const char* handler)
{
    QObject::connect(button, &QPushButton::clicked, form,
                     tk::ui::guardedAt(std::move(command), form->objectName() + u'.' + QLatin1String(handler)));
}

// The list form of a description, with the list's own commands added by `extend`.
tk::ui::ListFormFactory extendedList(ListFormDescription description,
                                     std::function<void(ListForm&, ClientDataSet&)> extend)
{
    // Each call of the factory builds a new ListForm on the given data set, and extend adds the
    // list's own commands before the form is returned.
    return [description = std::move(description), extend = std::move(extend)](ClientDataSet& ds, ListActions actions,
                                                                              QWidget* parent) {
        auto* form = new ListForm(ds, description, std::move(actions), parent);
        extend(*form, ds);
        return form;
    };
}

// A command that would act on code 0 does nothing on an empty list.
void requireRow(const ClientDataSet& ds)
{
    // Ends the command with no message. The tests expect no message box on an empty list.
    if (ds.isEmpty())
        tk::ui::abortSilently();
}

void MoveStock(ListsHost& host, ClientDataSet& parts, int kind, QWidget* list)
{
    // The row check runs before the rights check, so an empty list never asks for the right or
    // shows a denial.
    requireRow(parts);
    host.DemandRight(QStringLiteral("C_11"));
    auto* dialog = new TForm_stock(host, list);
    // The part code comes from the current row before the dialog opens, so moving the selection
    // afterwards does not change which part is moved.
    dialog->PartCode = parts.value(QStringLiteral("C_CodPart")).toInt();
    dialog->MovementKind = kind;
    tk::ui::runModal(*dialog); // it frees itself
    // Whatever the user chose, the row shows the stock as it now stands.
    parts.refreshRecord();
}

void ActivateCompany(ListsHost& host, ClientDataSet& corporate)
{
    requireRow(corporate);
    host.DemandRight(QStringLiteral("C_35"));
    // After the server call, the whole list is read again, not just the current row.
    host.Ativar_empresa_selecionada(corporate.value(QStringLiteral("C_CodEmp")).toInt());
    corporate.refresh();
}

} // namespace

tk::ui::ListFormFactory contactListForm(ListsHost& host)
{
    return extendedList(lists::Form_Search_Contact(host), [&host](ListForm& form, ClientDataSet& clients) {
        QPushButton* print = commandButton(QStringLiteral("&Print Contact"), "TeButton7", form.maintenance());
        print->setToolTip(QStringLiteral("Click here to print the selected contact"));
        print->setEnabled(host.CanPrintContact());
        onClick(
            print, &form,
            [&host, &clients] {
                // The row count is checked inside the command, not through requireRow. The button
                // itself is enabled only if the host could print when the form was built.
                if (clients.recordCount() > 0)
                    host.PrintContact(clients.value(QStringLiteral("C_CodCli")).toInt());
            },
            "TeButton7Click");
    });
}

tk::ui::ListFormFactory partListForm(ListsHost& host)
{
    return extendedList(lists::Form_Search_part(host), [&host](ListForm& form, ClientDataSet& parts) {
        auto* supply = new QGroupBox(QStringLiteral("Supply "), &form);
        supply->setObjectName(QStringLiteral("TeHeaderPanel2"));
        // The layout must exist before commandButton, which adds each button to supply->layout().
        new QHBoxLayout(supply);
        QPushButton* in = commandButton(QStringLiteral("Add"), "TeButton7", supply);
        QPushButton* out = commandButton(QStringLiteral("remove"), "TeButton8", supply);
        form.addPanel(supply);
        // host and parts are captured by reference, so both must outlive the form's buttons.
        ListForm* list = &form;
        onClick(
            in, list, [&host, &parts, list] { MoveStock(host, parts, 1, list); }, "TeButton7Click");
        onClick(
            out, list, [&host, &parts, list] { MoveStock(host, parts, 2, list); }, "TeButton8Click");
    });
}

tk::ui::ListFormFactory companyListForm(ListsHost& host)
{
    return extendedList(lists::Form_Search_Corporate(host), [&host](ListForm& form, ClientDataSet& corporate) {
        // This button goes on the form's maintenance panel, beside the shared commands.
        QPushButton* activate = commandButton(QStringLiteral("Set as Active Company"), "TeButton7", form.maintenance());
        onClick(
            activate, &form, [&host, &corporate] { ActivateCompany(host, corporate); }, "TeButton7Click");
    });
}

} // namespace tk::client
