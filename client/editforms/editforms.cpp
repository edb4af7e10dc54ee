/*
 * Builds the factories for the part, client and company edit forms. Each factory returns a lambda
 * that creates an EditForm from the matching description in masterforms, then attaches the form's
 * extra controls to editors it finds by field name. The part and client lambdas capture a copy of
 * the host, so its list pointers and command functions are the ones set when the factory was made.
 * Each handler of an added control is wrapped with a guard tag.
 */
#include "client/editforms/editforms.h"

#include "client/editforms/companylogo.h"
#include "client/editforms/mailto.h"
#include "client/editforms/masterforms.h"

#include "platform/dataset/clientdataset.h"
#include "platform/shell/shell.h"
#include "platform/ui/forms/editform.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

namespace tk::client {

using tk::dataset::ClientDataSet;
using tk::ui::EditForm;
using tk::ui::EditFormFactory;

namespace {

// A popup item on a form's control that runs one of the program's commands.
void addPopupItem(QWidget* control, const QString& objectName, const QString& caption, std::function<void()> command)
{
    auto* item = new QAction(caption, control);
    item->setObjectName(objectName);
    // With ActionsContextMenu, the control's context menu is built from its actions, so each call
    // adds one more item to the same menu.
    control->setContextMenuPolicy(Qt::ActionsContextMenu);
    control->addAction(item);
    // The item's object name also serves as the guard tag.
    QObject::connect(item, &QAction::triggered, control, tk::ui::guardedAt(std::move(command), objectName));
}

} // namespace

// The part form: its category and vendor boxes add a category or a vendor, which the box then lists.
EditFormFactory partFormFactory(const EditFormsHost& host)
{
    return [host](ClientDataSet& parts, QWidget* parent) {
        auto* form = new EditForm(parts, partForm(host), parent);
        addPopupItem(form->editorOf(QStringLiteral("C_CodCatego")), QStringLiteral("CustomItem1"),
                     QStringLiteral("&Add New Category"), host.addPartCategory);
        addPopupItem(form->editorOf(QStringLiteral("C_CodFornecedor")), QStringLiteral("CustomItem2"),
                     QStringLiteral("&Add new Vendor"), host.addVendor);
        return form;
    };
}

// The e-mail is saved as typed; its link opens a message only to one plain address, since the link
// would carry anything else into the message.
EditFormFactory clientFormFactory(const EditFormsHost& host)
{
    return [host](ClientDataSet& clients, QWidget* parent) {
        auto* form = new EditForm(clients, clientForm(host), parent);
        // The cast relies on clientForm describing c_email as EditorKind::Line, which yields a
        // QLineEdit.
        auto* email = static_cast<QLineEdit*>(form->editorOf(QStringLiteral("c_email")));
        // A trailing action appears as an icon button inside the right end of the line edit.
        QAction* write = email->addAction(form->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
        write->setObjectName(QStringLiteral("actMailTo"));
        write->setToolTip(QStringLiteral("mailto:"));
        QObject::connect(write, &QAction::triggered, email,
                         tk::ui::guarded(
                             [email] {
                                 const std::optional<QUrl> url = mailtoUrl(email->text());
                                 if (!url) {
                                     tk::ui::showMessage(badAddressMessage(email->text()),
                                                         tk::ui::MessageType::Information);
                                     return;
                                 }
                                 // The link opens only for an accepted address. If the shell
                                 // cannot open it, its error text is shown as a warning.
                                 const tk::shell::ShellResult opened = tk::shell::shell().openUrl(*url);
                                 if (!opened)
                                     tk::ui::showMessage(opened.error, tk::ui::MessageType::Warning);
                             },
                             "Form_cadcli.mailto"));
        return form;
    };
}

EditFormFactory companyFormFactory()
{
    return [](ClientDataSet& companies, QWidget* parent) {
        auto* form = new EditForm(companies, companyForm(), parent);
        // The buttons go in after the EditForm is built, because addLogoButtons inserts its row
        // into the page layout that the form creates.
        addLogoButtons(*form);
        return form;
    };
}

} // namespace tk::client
