#pragma once

#include "client/commands/entitytable.h"
#include "client/commands/reportcommands.h"
#include "client/lists/listshost.h"
#include "client/orderform/orderformhost.h"
#include "client/search/searchhost.h"

#include <QDateTime>
#include <functional>

namespace tk::client {

class CommandsHost;
class Tdtm_Clientes;

// The client's commands, apart from the window that shows them: every command on an entity, driven by
// its row of the entity table; the rights checks; the work-order list's filters, search and supply
// updates; the reports. The lists, the edit forms, the work-order forms and the search forms reach the
// program through the hosts this serves them. It holds no widget: the forms it opens stand over the
// window of its host.
class Commands : public ListsHost, public OrderFormHost, public SearchHost
{
public:
    // table: the entities the commands act on, one row each.
    Commands(CommandsHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, Tdtm_Clientes& clientes,
             const EntityTable& table = clientEntities);
    ~Commands();

    // --- the entity table
    const QList<EntityRow>& rows() const { return m_rows; }
    // The entity as its commands act on it; every kind in the table has one (std::logic_error otherwise).
    const tk::ui::Entity& entity(EntityKind kind) const;
    // The name a command goes by ("DeleteClient"); empty for one the entity does not have.
    QString nameOf(Command command) const;

    // --- the commands on every entity
    void Add(EntityKind kind);
    void Edit(EntityKind kind);
    void Delete(EntityKind kind);
    // The entity's list in the mode (1 pick, 2 browse); returns the picked code.
    int ShowList(EntityKind kind, int mode, QString& name, bool& picked);
    void run(Command command) override;
    tk::ui::Pick pick(EntityKind entity) override;
    bool isOffered(Command command) const override;

    // --- rights: every check asks the server
    bool HasAccess(int userType, const QString& flag);
    void ShowAccessDenied();
    // "C_3" or "Access denied! Contact administrator" and a silent abort; every save below a work order.
    void RequireEditPermission() override;
    // Returns when the current user type holds the right; else says so and aborts silently.
    void DemandRight(const QString& right) override;

    // --- the work-order list: each filter fetches the new selection
    void FilterByDates(const QDateTime& from, const QDateTime& to) override;
    void FilterByStatusAndDates(int status, const QDateTime& from, const QDateTime& to) override;
    void FilterByClient(int client) override;
    void FilterByStatus(int status) override;
    void FilterByNumbers(int first, int last) override;
    void ShowOrderCount() override;
    // "Search Taskarions" under the list's view right; its "&Search" refilters the list.
    void ShowOrderSearch();
    // The supply update of the list's current work order, and its open and close events.
    void UpdateSupply();
    void ShowSupplyUpdates();

    // --- grids and reports
    void ExportGrid(tk::ui::DataGrid& grid) override;
    // The wait window over the host's window: true shows it, false closes it; callers pair the calls.
    void ShowProcessing(bool show);
    ReportCommands& reports() { return m_reports; }

private:
    // The row's place in the table; every kind in the table has one (std::logic_error otherwise).
    qsizetype indexOf(EntityKind kind) const;
    // The data modules' dataset of the row, on the row's provider (std::logic_error otherwise).
    tk::dataset::ClientDataSet& dataSetOf(const EntityRow& row) const;
    void refilter(const std::function<void()>& serverCall);

    // What the lists ask of the program beyond the commands.
    int CurrentUserCode() const override;
    void Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri,
                                  int CodUsu) override;
    void Aumentar_estoque(double Quantidade, int CodPart) override;
    void Diminuir_estoque(double Quantidade, int CodPart) override;
    void Ativar_empresa_selecionada(int CodEmp) override;
    bool CanPrintContact() const override;
    void PrintContact(int clientCode) override;
    tk::dataset::ClientDataSet& cds_paises() override;
    tk::dataset::ClientDataSet& cds_contracts() override;
    tk::dataset::ClientDataSet& cds_Categopart() override;
    QList<QIcon> ImageList_ativado() const override;

    CommandsHost& m_host;
    TDtm_geral& m_geral;
    TDtm_Taskarions& m_taskarions;
    Tdtm_Clientes& m_clientes;
    ReportCommands m_reports;
    QList<EntityRow> m_rows;
};

} // namespace tk::client
