/*
 * Builds the user edit form and its save checks. Before each form is made, the user-type list is
 * opened or refreshed so the type look-up is current. The validate hook runs SaveUser, which
 * refuses a taken user name or a missing type. The beforeSave hook records whether a password was
 * typed, and once the dialog is accepted the users dataset is refreshed only in that case. Both
 * hooks are created before the form exists, so they reach the form and the flag through shared
 * pointers that are filled in afterwards.
 */
#include "client/editforms/form_cadusu.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/forms/editform.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/silentabort.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace tk::client {

using tk::dataset::ClientDataSet;
using tk::ui::EditForm;
using tk::ui::EditorKind;
using tk::ui::FieldDescription;

namespace {

const QString kUserName = QStringLiteral("C_Username");
const QString kPassword = QStringLiteral("C_password");
const QString kType = QStringLiteral("C_Tipousu");

// The type list shows the types as they now stand, those added in another client included.
void PrepareUserForm(ClientDataSet& types)
{
    // A closed list is opened. An open one is refreshed only while browsing with no pending
    // changes, so a list being edited, or holding unsent changes, is left as it is.
    if (!types.isActive())
        types.open();
    else if (types.state() == ClientDataSet::State::Browse && types.changeCount() == 0)
        types.refresh();
}

// Shows the message, moves focus to the offending editor when there is one, then aborts. Because
// the function is declared noreturn, a refusal ends SaveUser at once.
[[noreturn]] void refuse(const QString& message, QWidget* focus)
{
    tk::ui::showMessage(message, tk::ui::MessageType::Information);
    if (focus)
        focus->setFocus();
    tk::ui::abortSilently();
}

void SaveUser(EditForm& form, const EditFormsHost& host)
{
    ClientDataSet& users = form.dataSet();
    QWidget* nameBox = form.editorOf(kUserName);
    // The cast relies on C_Username being described as EditorKind::Line.
    const QString name = static_cast<QLineEdit*>(nameBox)->text();
    const int code = users.value(QStringLiteral("C_CodUsu")).toInt();
    const QString taken = QStringLiteral("The username already exists. Choose another!");
    // An insert checks the name alone. An edit also passes the row's own code, and the host
    // function decides how that code counts.
    if (users.state() == ClientDataSet::State::Insert && host.userExists(name))
        refuse(taken, nameBox);
    if (users.state() == ClientDataSet::State::Edit && host.userExistsChanging(name, code))
        refuse(taken, nameBox);
    // The type check comes after the name checks, so a taken name is reported before a missing
    // type.
    if (users.isNull(kType))
        refuse(QStringLiteral("Choose a user type!"), form.editorOf(kType));
}

} // namespace

tk::ui::EditFormFactory userFormFactory(const EditFormsHost& host)
{
    return [host](ClientDataSet& users, QWidget* parent) {
        PrepareUserForm(*host.userTypes);
        // The slot is empty until the form is constructed below. Because it is a QPointer, it
        // becomes null once the form is destroyed.
        auto form = std::make_shared<QPointer<EditForm>>();
        auto sendsPassword = std::make_shared<bool>(false);
        tk::ui::EditFormDescription d{
            "Form_Cadusu",
            "User",
            "Information",
            {280, 239},
            {{QStringLiteral("C_Nome"), QStringLiteral("Name:"), EditorKind::Line, 0, QStringLiteral("cxDBTextEdit1")},
             {kUserName, QStringLiteral("Username:"), EditorKind::Line, 0, QStringLiteral("cxDBTextEdit2")},
             {kPassword, QStringLiteral("Password:"), EditorKind::Password, 0, QStringLiteral("cxDBMaskEdit1")},
             FieldDescription::lookUpList(kType, QStringLiteral("User Type:"),
                                          {host.userTypes, QStringLiteral("C_CodTipUsu"), QStringLiteral("C_TipoUsu")},
                                          QStringLiteral("cxDBLookupComboBox1"))}};
        d.className = QStringLiteral("TForm_Cadusu");
        d.validate = [form, host] { SaveUser(**form, host); };
        // For example, if the password box is left empty, the value is an empty string, the flag
        // is set to false, and no refresh follows Ok.
        d.beforeSave = [&users, sendsPassword] { *sendsPassword = !users.value(kPassword).toString().isEmpty(); };
        *form = new EditForm(users, std::move(d), parent);

        // Stores nothing: the users table has no column for it.
        auto* nextAccess = new QCheckBox(QStringLiteral("Users change password on next access"), (*form)->page());
        nextAccess->setObjectName(QStringLiteral("TeDBCheckBox1"));
        auto* page = static_cast<QBoxLayout*>((*form)->page()->layout());
        page->insertWidget(page->count() - 1, nextAccess);

        // With users as the context object, the connection is dropped if that dataset is destroyed
        // before the form.
        QObject::connect(*form, &QDialog::accepted, &users,
                         tk::ui::guarded(
                             [&users, sendsPassword] {
                                 if (*sendsPassword)
                                     users.refresh();
                             },
                             "Form_Cadusu.afterSave"));
        return static_cast<QDialog*>(*form);
    };
}

} // namespace tk::client
