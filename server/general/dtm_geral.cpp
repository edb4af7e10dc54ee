/*
 * Builds the general data module: connects the session, then links qry_pcs through dsp_pcs to
 * cds_pcs, whose before-post hook keys new computers. On a database with a sound schema, it then
 * runs the upgrades and EnsureIndexes. A failure there is handed to the callback or logged, and
 * construction completes either way.
 */
#include "server/general/dtm_geral.h"

#include "server/database/databasefile.h"
#include "server/database/indexes.h"
#include "server/database/upgrades.h"
#include "server/rdm/workquery.h"

#include "platform/db/schemarepair.h"

#include <QDebug>
#include <QFileInfo>

namespace tk::server {

using tk::dataset::ClientDataSet;

// Members are initialised in declaration order, so m_session is connected before the queries bind
// to it.
Tdtm_geral::Tdtm_geral(FailureReport onUpgradeFailure)
    : m_session(ConnectDatabase(true))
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
    DataModuleCreate(onUpgradeFailure);
}

Tdtm_geral::~Tdtm_geral() = default;

QString Tdtm_geral::DataFolder() const { return QFileInfo(m_session->settings().databaseFile).absolutePath(); }

void Tdtm_geral::DataModuleCreate(const FailureReport& onUpgradeFailure)
{
    const QString place = QStringLiteral("Tdtm_geral.DataModuleCreate");
    // Nothing can be read before the check and repair mends the schema; the upgrades run then.
    if (tk::db::schemaDamaged(*m_session)) {
        qWarning().noquote() << place << "the database schema is damaged: check and repair the database";
        return;
    }
    try {
        Upgrade_Database(*m_session);
        EnsureIndexes(*m_session);
    } catch (...) {
        // With a callback, the exception itself is handed over. Otherwise it is rethrown here only
        // to log its text.
        if (onUpgradeFailure) {
            onUpgradeFailure(std::current_exception(), place);
            return;
        }
        try {
            throw;
        } catch (const std::exception& e) {
            qCritical().noquote() << place << e.what();
        } catch (...) {
            qCritical().noquote() << place << "failed";
        }
    }
}

void Tdtm_geral::cds_pcsBeforePost(ClientDataSet& dataSet)
{
    // Only an inserted row draws the next PCS key; an edited row keeps its key.
    if (dataSet.state() == ClientDataSet::State::Insert)
        dataSet.setValue(QStringLiteral("C_CodPc"), nextEntityKey(qry_geral, QStringLiteral("PCS")));
}

} // namespace tk::server
