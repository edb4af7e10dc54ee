#pragma once

#include "client/datamodules/datasetdescription.h"

#include "platform/dataset/clientdataset.h"

#include <QObject>
#include <array>

namespace tk::client {

class TDtm_geral;

// The client datasets of work orders, their items and lines, the master data, users and rights,
// computers, companies, supply-update history and mailboxes, each on its provider of sck_taskarion.
// The server hands out no rows before sign-in: once the user has signed in, OpenDataSets selects
// today's work orders and opens the work-order list, when the user's type may view it, and the
// datasets the forms need at hand, each only when it is not open yet; an error there is reported and
// the program goes on.
class TDtm_Taskarions : public QObject
{
    Q_OBJECT
public:
    explicit TDtm_Taskarions(TDtm_geral& geral, Clock clock = clientNow, QObject* parent = nullptr);
    ~TDtm_Taskarions() override;

    void OpenDataSets();

    using ClientDataSet = tk::dataset::ClientDataSet;
    ClientDataSet& Cds_Taskarions() { return m_sets[Taskarions]; }
    ClientDataSet& cds_status() { return m_sets[Status]; }
    ClientDataSet& cds_categoria() { return m_sets[Categoria]; }
    ClientDataSet& cds_techs() { return m_sets[Techs]; }
    ClientDataSet& cds_items() { return m_sets[Items]; }
    ClientDataSet& cds_suplies() { return m_sets[Suplies]; }
    ClientDataSet& cds_parts() { return m_sets[Parts]; }
    ClientDataSet& cds_workservices() { return m_sets[WorkServices]; }
    ClientDataSet& cds_serviceslist() { return m_sets[ServicesList]; }
    ClientDataSet& cds_travelrate() { return m_sets[TravelRate]; }
    ClientDataSet& cds_users() { return m_sets[Users]; }
    ClientDataSet& cds_Categopart() { return m_sets[CategoPart]; }
    ClientDataSet& cds_vendors() { return m_sets[Vendors]; }
    ClientDataSet& cds_contracts() { return m_sets[Contracts]; }
    ClientDataSet& cds_tipusu() { return m_sets[TipUsu]; }
    ClientDataSet& cds_pcs() { return m_sets[Pcs]; }
    ClientDataSet& cds_corporate() { return m_sets[Corporate]; }
    ClientDataSet& cds_taskarionstatus() { return m_sets[TaskarionStatus]; }
    ClientDataSet& cds_histclosework() { return m_sets[HistCloseWork]; }
    ClientDataSet& cds_mailboxes() { return m_sets[MailBoxes]; }
    // The client's clock, which stamps what this client deletes.
    QDateTime now() const { return m_clock(); }

signals:
    // Cds_Taskarions has sent its changes to the server.
    void ordersApplied();

private:
    enum Set {
        Taskarions,
        Status,
        Categoria,
        Techs,
        Items,
        Suplies,
        Parts,
        WorkServices,
        ServicesList,
        TravelRate,
        Users,
        CategoPart,
        Vendors,
        Contracts,
        TipUsu,
        Pcs,
        Corporate,
        TaskarionStatus,
        HistCloseWork,
        MailBoxes,
        SetCount
    };

    QList<DataSetDescription> descriptions();
    void DataModuleCreate();
    // The keys of new rows below a work order come from the current work order and item.
    void Cds_TaskarionsBeforePost(ClientDataSet& ds);
    void cds_itemsBeforePost(ClientDataSet& ds);
    void cds_supliesBeforePost(ClientDataSet& ds);
    void cds_workservicesBeforePost(ClientDataSet& ds);
    void cds_mailboxesBeforePost(ClientDataSet& ds);
    void cds_supliesCalcFields(ClientDataSet& ds);
    // Part and service lines start with the client's time and the current user in their deletion stamp.
    void stampNewLine(ClientDataSet& ds);

    TDtm_geral& m_geral;
    Clock m_clock;
    std::array<ClientDataSet, SetCount> m_sets;
};

} // namespace tk::client
