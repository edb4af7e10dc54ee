// The main window's sign-in and permission operations: rights are asked of the server at every check.
#include "client/mainwindow/form_principal.h"

#include "client/connection/dtm_geral.h"
#include "client/signin/form_newadministrator.h"

#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"

#include <QAbstractButton>
#include <QAction>

#include <stdexcept>

namespace tk::client {

namespace {

// The view rights, in the order they are asked, and the entry each hides: a File-menu entry or a
// button under the list, found by its object name.
struct ViewRight
{
    const char* flag;
    const char* entry;
};
constexpr ViewRight kViewRights[] = {
    {"c_5", "mnuUsers"},          {"C_9", "mnuParts"},     {"C_13", "mnuCategoryParts"},
    {"C_17", "mnuUsersType"},     {"C_21", "mnuStatus"},   {"C_25", "mnuTaskarionCategories"},
    {"C_29", "mnuClients"},       {"C_33", "mnuCompany"},  {"C_37", "mnuContracts"},
    {"C_41", "mnuVendors"},       {"C_45", "mnuTechs"},    {"C_49", "mnuTravelRates"},
    {"C_53", "mnuServices"},      {"c_57", "TeButton8"},   {"c_58", "TeButton9"},
};

} // namespace

bool TForm_Principal::HasAccess(int userType, const QString& flag)
{
    return m_geral.Acesso_Ok(userType, flag);
}

void TForm_Principal::ShowAccessDenied()
{
    m_geral.TeMessage(QStringLiteral("Access denied! Contact administrator"), tk::ui::MessageType::Information);
}

void TForm_Principal::RequireEditPermission()
{
    if (HasAccess(m_geral.CurrentUserType(), QStringLiteral("C_3")))
        return;
    ShowAccessDenied();
    tk::ui::abortSilently();
}

void TForm_Principal::ApplyMenuPermissions()
{
    for (const ViewRight& right : kViewRights) {
        const QString name = QString::fromLatin1(right.entry);
        auto* action = findChild<QAction*>(name);
        auto* button = findChild<QAbstractButton*>(name);
        if (!action && !button)
            throw std::logic_error(("the main window has no entry " + name).toStdString());
        if (HasAccess(m_geral.CurrentUserType(), QString::fromLatin1(right.flag)))
            continue;
        if (action)
            action->setVisible(false);
        if (button)
            button->setVisible(false);
    }
}

bool TForm_Principal::CreateFirstAdministrator()
{
    TForm_NewAdministrator dialog(m_geral, this);
    tk::ui::runModal(dialog);
    return dialog.AdministratorCreated();
}

} // namespace tk::client
