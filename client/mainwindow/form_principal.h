#pragma once

#include "client/lists/listshost.h"
#include "client/mainwindow/entities.h"
#include "client/orderform/orderformhost.h"
#include "client/signin/signinhost.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QMenu;

namespace tk::ui {
class DataGrid;
class TrayMinimizer;
} // namespace tk::ui

namespace tk::client {

class StatusPanels;
class TDtm_geral;
class TDtm_Taskarions;
class Tdtm_relats;
class Tdtm_reports;
class TAtualizar;
class Tdtm_Clientes;

// The client's main window: the work-order list with its toolbar, menus, keys and status bar. It is
// the one place the client's commands go through: its menus, buttons and keys call its operations,
// and so do the other forms.
class TForm_Principal : public QMainWindow, public SignInHost, public OrderFormHost, public ListsHost
{
    Q_OBJECT
public:
    // screenWidth: the width the window adapts to when it is created; -1 for the primary screen's.
    TForm_Principal(TDtm_geral& geral, TDtm_Taskarions& taskarions, Tdtm_Clientes& clientes, int screenWidth = -1,
                    QWidget* parent = nullptr);
    ~TForm_Principal() override;

    // Below 1024 pixels of screen width the window keeps its design size; from 1024 up it grows.
    void AdaptToScreenWidth(int screenWidth);

    // --- permissions: every check asks the server
    bool HasAccess(int userType, const QString& flag);
    void ShowAccessDenied();
    // "C_3" or "Access denied! Contact administrator" and a silent abort; every save below a work order.
    void RequireEditPermission() override;
    // Hides the menu entries and buttons whose view right the current user type lacks, and shows those
    // whose right it holds. A name it looks for that the window lacks is a fault of the program: it
    // throws std::logic_error.
    void ApplyMenuPermissions();
    // After a sign-in again, by the same user or another one: the list, closed without its view right
    // or opened with it as at start, and the menu entries and buttons follow the current user type.
    void ApplyUserRights();

    // The first-administrator run of a database without one: this computer on the registered list,
    // then the administrator; false when cancelled.
    bool CreateFirstAdministrator();

    // --- operations the other forms call
    void ShowOrderCount();
    void ShowCurrentUser() override;
    void ShowComputerName();
    void RunConnectionTool();
    void OpenHelpFile() override;
    void ShowAbout();
    // Fetches the list again under the selection last made; nothing when the list is closed.
    void RefreshOrders();
    // Looks for a newer version on a thread of the window's own, stopped and waited for with it.
    void StartUpdateCheck();

    // --- the commands on every entity, driven by its row of the entity table (entities.h)
    void Add(EntityKind kind);
    void Edit(EntityKind kind);
    void Delete(EntityKind kind);
    // The entity's list in the mode (1 pick, 2 browse); returns the picked code.
    int ShowList(EntityKind kind, int mode, QString& name, bool& picked);
    const EntityCommands& entity(EntityKind kind) const;
    // An operation by its name ("DeleteClient", "ShowUserList" in browse mode); false when this
    // program does not offer it (yet).
    bool IsOffered(const QString& operation) const override;
    void RunCommand(const QString& operation) override;
    // A list operation by its name in pick mode.
    tk::ui::Pick PickFromList(const QString& operation) override;

    // --- work-order list filters: each fetches the new selection
    void FilterByDates(const QDateTime& from, const QDateTime& to);
    void FilterByStatusAndDates(int status, const QDateTime& from, const QDateTime& to);
    void FilterByClient(int client);
    void FilterByStatus(int status);
    void FilterByNumbers(int first, int last);

    // --- the work-order search and the supply updates of the list's current work order
    // "Search Taskarions" under the list's view right; its "&Search" refilters the list.
    void ShowOrderSearch();
    void UpdateSupply();
    void ShowSupplyUpdates();

    // "Print Grid" of any grid: the grid's rows to a file the user picks (a cancel aborts silently).
    void ExportGrid(tk::ui::DataGrid& grid) override;
    // The wait window over this window: true shows it, false closes it; callers pair the calls.
    void ShowProcessing(bool show);

    // --- reports, on the report module the program creates after this window's data modules
    void setReportModule(Tdtm_relats& relats) { m_relats = &relats; }
    // The report options form, modally.
    void ShowOrderReport();
    // The stock-movement report form, modally.
    void ShowSupplyReport();
    // The work-order report of the list's current work order (order 0 when the list is empty).
    void PrintCurrentOrder();
    void setClientReportModule(Tdtm_reports& reports) { m_reports = &reports; }
    // The client report form, modally.
    void ShowClientReport();
    // The client report of one client, deleted or not ("&Print Contact" of the client list).
    void PrintContact(int CodCli) override;

    // --- what the lists ask of the program (lists.cpp)
    void DemandRight(const QString& right) override;
    int CurrentUserCode() const override;
    void Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri,
                                  int CodUsu) override;
    void Aumentar_estoque(double Quantidade, int CodPart) override;
    void Diminuir_estoque(double Quantidade, int CodPart) override;
    void Ativar_empresa_selecionada(int CodEmp) override;
    bool CanPrintContact() const override;
    tk::dataset::ClientDataSet& cds_paises() override;
    tk::dataset::ClientDataSet& cds_contracts() override;
    tk::dataset::ClientDataSet& cds_Categopart() override;
    QList<QIcon> ImageList_ativado() const override;

    // --- parts of the window, for the forms that work with it
    tk::ui::DataGrid& cxGrid1() const { return *m_grid; }
    StatusPanels& fcStatusBar1() const { return *m_panels; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The work-order form and the forms below it, in their rows of the entity table.
    void plugOrderForms();
    void buildMenus();
    void buildToolBar();
    QWidget* buildList();
    QAction* addAction(class QMenu& menu, const QString& caption, const char* name, void (TForm_Principal::*slot)());
    QAction* addCommand(class QMenu& menu, const QString& caption, const char* name, const QString& operation);
    // A right the current user type must hold: refused, it says so and aborts silently.
    void demand(const QString& right);
    const EntityCommands* offeredCommand(const QString& operation, int* which) const;
    void refilter(const std::function<void()>& serverCall);
    void FormKeyDown(const class QKeyEvent& key);
    // Each time the window is shown: the list's view right, the count, the computer name, the menus
    // the user's rights allow and an update check.
    void PrepareMainWindow();
    // The button that minimises the window to the notification area.
    void addTrayButton();
    // Without the list's view right the list is closed, without a word; true when the right is held.
    bool ApplyListRight();
    // A toolbar button by its name; null for one whose command this program does not have.
    QAbstractButton* toolButton(const char* name) const;

    TDtm_geral& m_geral;
    TDtm_Taskarions& m_taskarions;
    Tdtm_relats* m_relats = nullptr;
    Tdtm_reports* m_reports = nullptr;
    QList<EntityCommands> m_entities;
    tk::ui::DataGrid* m_grid = nullptr;
    StatusPanels* m_panels = nullptr;
    tk::ui::TrayMinimizer* m_tray = nullptr;
    std::unique_ptr<TAtualizar> m_updateCheck;
};

} // namespace tk::client
