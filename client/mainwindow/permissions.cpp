// The main window's sign-in and permission operations: rights are asked of the server at every check.
#include "client/mainwindow/form_principal.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/signin/form_newadministrator.h"

#include "shared/interface/rightsgroups.h"

#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"

#include <QAbstractButton>
#include <QAction>

#include <stdexcept>

namespace tk::client {

namespace {

QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// The entries the view rights hide, in the order the rights are asked: a File-menu entry or a button
// under the list, found by its object name.
struct ViewRight
{
    std::string_view flag;
    const char* entry;
};

constexpr std::string_view viewOf(std::string_view group) { return tk::iface::rightsGroup(group).view; }

constexpr ViewRight kViewRights[] = {
    {viewOf("User"), "mnuUsers"},
    {viewOf("Part"), "mnuParts"},
    {viewOf("Part Category"), "mnuCategoryParts"},
    {viewOf("User Type"), "mnuUsersType"},
    {viewOf("Status"), "mnuStatus"},
    {viewOf("Taskarion Categories"), "mnuTaskarionCategories"},
    {viewOf("Clients"), "mnuClients"},
    {viewOf("Company"), "mnuCompany"},
    {viewOf("Contracts"), "mnuContracts"},
    {viewOf("Vendors"), "mnuVendors"},
    {viewOf("Techs"), "mnuTechs"},
    {viewOf("Travel Rates"), "mnuTravelRates"},
    {viewOf("Services"), "mnuServices"},
    {tk::iface::kUpdateSupplyRight, "TeButton8"},
    {tk::iface::kUndoUpdateSupplyRight, "TeButton9"},
};

} // namespace

bool TForm_Principal::HasAccess(int userType, const QString& flag) { return m_geral.Acesso_Ok(userType, flag); }

void TForm_Principal::ShowAccessDenied()
{
    m_geral.TeMessage(QStringLiteral("Access denied! Contact administrator"), tk::ui::MessageType::Information);
}

void TForm_Principal::RequireEditPermission()
{
    if (HasAccess(m_geral.CurrentUserType(), text(tk::iface::rightsGroup("Taskarion").edit)))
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
        // Shown again too: a user who signs in again may hold a right the one before lacked.
        const bool granted = HasAccess(m_geral.CurrentUserType(), text(right.flag));
        if (action)
            action->setVisible(granted);
        if (button)
            button->setVisible(granted);
    }
}

bool TForm_Principal::ApplyListRight()
{
    if (HasAccess(m_geral.CurrentUserType(), text(tk::iface::rightsGroup("Taskarion").view)))
        return true;
    m_taskarions.Cds_Taskarions().close();
    return false;
}

void TForm_Principal::ApplyUserRights()
{
    // The list opens with today's orders, as at start, for a user who may view it.
    if (ApplyListRight())
        m_taskarions.OpenDataSets();
    ShowOrderCount();
    ApplyMenuPermissions();
}

bool TForm_Principal::CreateFirstAdministrator()
{
    TForm_NewAdministrator dialog(m_geral, m_taskarions.cds_pcs(), this);
    tk::ui::runModal(dialog);
    return dialog.AdministratorCreated();
}

} // namespace tk::client
