#include "server/general/dtm_geral.h"

#include "server/database/databasefile.h"
#include "server/database/indexes.h"
#include "server/database/upgrades.h"
#include "server/rdm/workquery.h"

#include "platform/ui/guard.h"

#include <QFileInfo>

namespace tk::server {

using tk::dataset::ClientDataSet;

Tdtm_geral::Tdtm_geral()
    : m_session(ConnectDatabase())
    , qry_geral(*m_session)
    , qry_pcs(*m_session)
    , dsp_pcs(QStringLiteral("dsp_pcs"), qry_pcs)
{
    qry_pcs.setSql(QStringLiteral("select * from pcs"));
    dsp_pcs.setKeyFields({QStringLiteral("C_CodPc")});
    dsp_pcs.setUpdateMode(tk::dataset::UpdateMode::WhereKeyOnly);
    m_providers.add(dsp_pcs);
    cds_pcs.setObjectName(QStringLiteral("cds_pcs"));
    cds_pcs.setProvider(&m_providers, QStringLiteral("dsp_pcs"));
    cds_pcs.setBeforePost([this](ClientDataSet& dataSet) { cds_pcsBeforePost(dataSet); });
    DataModuleCreate();
}

Tdtm_geral::~Tdtm_geral() = default;

QString Tdtm_geral::DataFolder() const
{
    return QFileInfo(m_session->settings().databaseFile).absolutePath();
}

void Tdtm_geral::DataModuleCreate()
{
    tk::ui::runGuarded(
        [this] {
            Upgrade_Database(*m_session);
            EnsureIndexes(*m_session);
        },
        QStringLiteral("Tdtm_geral.DataModuleCreate"));
}

void Tdtm_geral::cds_pcsBeforePost(ClientDataSet& dataSet)
{
    if (dataSet.state() == ClientDataSet::State::Insert)
        dataSet.setValue(QStringLiteral("C_CodPc"), nextEntityKey(qry_geral, QStringLiteral("PCS")));
}

} // namespace tk::server
