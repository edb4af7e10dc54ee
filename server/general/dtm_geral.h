#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/provider.h"
#include "platform/dataset/providerset.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

#include <memory>

namespace tk::server {

// The server's general data module, used on the main thread only: its own database session
// dtb_geral with the work query qry_geral, and the registered computers that the server window keeps
// (cds_pcs on the provider dsp_pcs over qry_pcs, in this process).
class Tdtm_geral
{
public:
    // Connects dtb_geral, which creates the delivered database when the data folder has none (a
    // failure throws: the server cannot start), then runs the start-up upgrades. A failing upgrade is
    // reported through the program's exception handling and the module is created all the same.
    Tdtm_geral();
    ~Tdtm_geral();
    Tdtm_geral(const Tdtm_geral&) = delete;
    Tdtm_geral& operator=(const Tdtm_geral&) = delete;

    tk::db::Session& dtb_geral() { return *m_session; }
    // The folder of the live database.
    QString DataFolder() const;

private:
    void DataModuleCreate();
    // A new computer gets the next key of "PCS", handed out as Nova_Chave hands out keys to clients.
    void cds_pcsBeforePost(tk::dataset::ClientDataSet& dataSet);

    std::unique_ptr<tk::db::Session> m_session;

public:
    // Declared after the session, so that they are destroyed before it.
    tk::db::Query qry_geral;
    tk::db::Query qry_pcs;

private:
    tk::dataset::Provider dsp_pcs;
    tk::dataset::ProviderSet m_providers;

public:
    // Declared after its provider, so that it is destroyed first.
    tk::dataset::ClientDataSet cds_pcs;
};

} // namespace tk::server
