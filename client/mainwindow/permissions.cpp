// The main window's entries under the view rights, and the first-administrator run.
#include "client/mainwindow/form_principal.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/signin/form_newadministrator.h"

#include "shared/interface/rightsgroups.h"

#include "platform/ui/modal.h"

#include <QAbstractButton>
#include <QAction>

#include <algorithm>
#include <stdexcept>

namespace tk::client {

namespace {

QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// An entry that a view right hides: a menu entry or a button under the list, found by its object name.
struct ViewRight
{
    QString flag;
    QString entry;
};

// The menu entries of the entities, in the order of their rights ("c_5" before "C_9"), then the
// supply buttons.
QList<ViewRight> viewRights(const QList<EntityRow>& rows)
{
    QList<ViewRight> rights;
    for (const EntityRow& row : rows) {
        if (row.menu.objectName && !row.entity.rights.view.isEmpty())
            rights.append({row.entity.rights.view, QString::fromLatin1(row.menu.objectName)});
    }
    const auto number = [](const ViewRight& r) { return r.flag.mid(2).toInt(); };
    std::stable_sort(rights.begin(), rights.end(),
                     [&](const ViewRight& a, const ViewRight& b) { return number(a) < number(b); });
    rights.append({text(tk::iface::kUpdateSupplyRight), QStringLiteral("TeButton8")});
    rights.append({text(tk::iface::kUndoUpdateSupplyRight), QStringLiteral("TeButton9")});
    return rights;
}

} // namespace

void TForm_Principal::ApplyMenuPermissions()
{
    for (const ViewRight& right : viewRights(commands().rows())) {
        auto* action = findChild<QAction*>(right.entry);
        auto* button = findChild<QAbstractButton*>(right.entry);
        if (!action && !button)
            throw std::logic_error(("the main window has no entry " + right.entry).toStdString());
        // Shown again too: a user who signs in again may hold a right the one before lacked.
        const bool granted = commands().HasAccess(m_geral.CurrentUserType(), right.flag);
        if (action)
            action->setVisible(granted);
        if (button)
            button->setVisible(granted);
    }
}

bool TForm_Principal::ApplyListRight()
{
    if (commands().HasAccess(m_geral.CurrentUserType(), commands().entity(EntityKind::Order).rights.view))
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
