#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/report/pagemodel.h"

#include <QObject>

class QWidget;

namespace tk::client {

class TDtm_geral;
class Tdtm_relats;

// The client report on sck_Reports: the selected clients, each with its live work orders nested in it
// and its country's name looked up in the country list. The dataset stays closed until a report needs
// it; the selection calls only prepare the server for the next open.
class Tdtm_reports : public QObject
{
    Q_OBJECT
public:
    // The company heading comes from the active company of the work-order report module.
    Tdtm_reports(TDtm_geral& geral, Tdtm_relats& relats, QObject* parent = nullptr);
    ~Tdtm_reports() override;

    using ClientDataSet = tk::dataset::ClientDataSet;
    ClientDataSet& cds_clientes() { return m_clientes; }
    ClientDataSet& cds_order_by_client() { return *m_clientes.nestedDataSet(QStringLiteral("qry_Order_by_client")); }

    // --- server selections; the rows come with the next open of cds_clientes
    void Selecionar_Cliente(int CodCli);
    void Selecionar_Todos_Clientes();

    // The client report of the rows now in cds_clientes, headed by the company active now.
    tk::report::PreparedReport PrepareClientReport();
    // Prepares it and shows it in a modal preview that may print to files and archives.
    void ShowClientReport(QWidget* parent);
    // One client, whatever its deletion flag, as "&Print Contact" of the client list prints it.
    void PrintContact(int CodCli, QWidget* parent);

private:
    TDtm_geral& m_geral;
    Tdtm_relats& m_relats;
    ClientDataSet m_clientes;
};

} // namespace tk::client
