#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/report/definition.h"
#include "platform/report/pagemodel.h"

#include <QDateTime>
#include <QObject>

class QWidget;

namespace tk::client {

class TDtm_geral;

// The report data on sck_taskarion: the selected work orders with their items, service lines and
// part lines, the selected stock movements, and the active company. Every dataset is closed until a
// report needs it; the selection calls only prepare the server for the next open.
class Tdtm_relats : public QObject
{
    Q_OBJECT
public:
    explicit Tdtm_relats(TDtm_geral& geral, QObject* parent = nullptr);
    ~Tdtm_relats() override;

    using ClientDataSet = tk::dataset::ClientDataSet;
    ClientDataSet& cds_r_taskarions() { return m_taskarions; }
    ClientDataSet& cds_r_items() { return *m_taskarions.nestedDataSet(QStringLiteral("qry_r_items")); }
    ClientDataSet& cds_r_workservices() { return *cds_r_items().nestedDataSet(QStringLiteral("qry_r_workservices")); }
    ClientDataSet& cds_r_suplies() { return *cds_r_items().nestedDataSet(QStringLiteral("qry_r_suplies")); }
    ClientDataSet& cds_r_corp_ativa() { return m_corpAtiva; }
    ClientDataSet& cds_r_histpart() { return m_histpart; }

    // --- server selections of the work-order report; the rows come with the next open
    void Selecionar_rel_Taskarion(int CodOrder);
    void Imprimir_ordens_todas();
    void Imprimir_ordens_entre_Datas(const QDateTime& dataini, const QDateTime& datafim);
    void Imprimir_ordens_por_status(int Status);
    // --- server selection of the stock-movement report
    void Impimir_mov_entre_Datas(const QDateTime& dataini, const QDateTime& datafim);

    // The work-order report of the rows now in cds_r_taskarions, with the company active now.
    tk::report::PreparedReport PrepareOrderReport();
    // Prepares the work-order report and shows it in a modal preview of its own.
    void ShowOrderReport(QWidget* parent);
    // The same for the stock-movement report of the rows now in cds_r_histpart.
    tk::report::PreparedReport PrepareMovementReport();
    void ShowMovementReport(QWidget* parent);
    // Any report of the rows now in dataSet (known to the definition as dataSetName), headed by the
    // company active now.
    tk::report::PreparedReport PrepareWithCompany(const tk::report::ReportDefinition& definition,
                                                  const QString& dataSetName, ClientDataSet& dataSet);

    // Closes a report dataset, runs the selection and opens it again with the new rows.
    template<typename Select>
    static void Reselect(ClientDataSet& dataSet, Select&& select)
    {
        dataSet.close();
        select();
        dataSet.open();
    }

private:
    void cds_r_taskarionsCalcFields(ClientDataSet& ds);
    void cds_r_workservicesCalcFields(ClientDataSet& ds);
    void cds_r_supliesCalcFields(ClientDataSet& ds);

    TDtm_geral& m_geral;
    ClientDataSet m_taskarions;
    ClientDataSet m_corpAtiva;
    ClientDataSet m_histpart;
};

} // namespace tk::client
