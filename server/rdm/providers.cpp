// The providers of a connection's server object: which query each one serves, its key and how it
// finds a changed row, and the checks every change passes before it is written.
#include "server/database/passwords.h"
#include "server/rdm/changerights.h"
#include "server/rdm/rdm_taskarions.h"

#include "platform/dataset/remote/providercallsadapter.h"

#include <QHash>

namespace tk::server {

using tk::dataset::Provider;
using tk::dataset::UpdateMode;

namespace {

QVariantMap toMap(const tk::dataset::FieldValues& values)
{
    QVariantMap map;
    for (int i = 0; i < values.count(); ++i)
        map.insert(values.nameAt(i), values.valueAt(i));
    return map;
}

// Passwords travel in neither direction: rows go out with the column empty, and a change stores the
// hash of a new password or keeps the stored one when the column was left empty.
void hashIncomingPassword(tk::dataset::ChangeRequest& change)
{
    if (!change.hasNewValue("C_password"))
        return;
    const QVariant incoming = change.newValue("C_password");
    if (incoming.isNull() || incoming.toString().isEmpty())
        change.removeNewValue("C_password");
    else
        change.setNewValue("C_password", passwordToStore(incoming, QVariant()));
}

} // namespace

void TRdm_Taskarions::setUpProviders()
{
    struct Spec
    {
        const char* name;
        tk::db::Query& query;
        QStringList keys;
        UpdateMode mode;
    };
    const UpdateMode key = UpdateMode::WhereKeyOnly;
    const UpdateMode all = UpdateMode::WhereAll;
    const Spec specs[] = {
        {"dsp_Taskarions", qry_askarions, {"C_CodWork"}, key},
        {"dsp_clientes", qry_clientes, {}, all},
        {"dsp_status", qry_status, {"C_codstatus"}, key},
        {"dsp_categoria", qry_categoria, {"C_codcatego"}, key},
        {"dsp_techs", qry_techs, {"C_Codtech"}, key},
        {"dsp_items", qry_items, {"C_CodOrder", "C_SeqItem"}, key},
        {"dsp_suplies", qry_suplies, {"C_CodOrder", "C_SeqItem", "C_SeqSuplie"}, key},
        {"dsp_parts", qry_parts, {"C_CodPart"}, key},
        {"dsp_workservices", qry_workservices, {"C_CodOrder", "C_SeqItem", "C_SeqService"}, key},
        {"dsp_serviceslist", qry_serviceslist, {"C_CodService"}, key},
        {"dsp_travelrate", qry_TravelRates, {"C_CodTravelRate"}, key},
        {"dsp_users", qry_users, {"C_CodUsu"}, key},
        {"dsp_r_taskarions", qry_r_taskarions, {}, all},
        {"dsp_categopart", qry_categopart, {"C_CodCategoPart"}, key},
        {"dsp_vendors", qry_vendors, {"C_CodVendor"}, key},
        {"dsp_contracts", qry_contracts, {"c_codcontrato"}, key},
        {"dsp_r_histpart", qry_r_histpart, {}, all},
        {"dsp_tipusu", qry_tipusu, {"C_CodTipUsu"}, key},
        {"dsp_pcs", qry_pcs, {"C_CodPc"}, key},
        {"dsp_corporate", qry_corporate, {"C_CodEmp"}, key},
        {"dsp_r_corp_ativa", qry_r_corp_ativa, {}, all},
        {"dsp_taskarionstatus", qry_taskarionstatus, {"C_CodOrder", "C_SeqReg"}, key},
        {"dsp_histclosework", qry_histclosework, {"C_CodOrder", "C_CodFecha", "C_SeqItemRefund"}, key},
        {"dsp_mailboxes", qry_mailboxes, {"C_CodMailBox", "C_CodUsu"}, key},
    };
    QHash<const tk::db::Query*, Provider*> byQuery;
    for (const Spec& spec : specs) {
        auto provider = std::make_unique<Provider>(QString::fromLatin1(spec.name), spec.query);
        provider->setKeyFields(spec.keys);
        provider->setUpdateMode(spec.mode);
        byQuery.insert(&spec.query, provider.get());
        m_providerSet.add(*provider);
        m_providers.push_back(std::move(provider));
    }

    for (auto& provider : m_providers) {
        // Every change needs the right its client command needs.
        const QString name = provider->name();
        const bool users = name == u"dsp_users";
        provider->setBeforeChange([this, name, users](tk::dataset::ChangeRequest& change) {
            requireChangeAllowed(RowChange{name, change.kind(), toMap(change.oldValues()), toMap(change.newValues())});
            if (users)
                hashIncomingPassword(change);
        });
    }
    m_providerSet.find("dsp_users")->setOutgoingRow(
        [](tk::dataset::OutgoingRow& row) { row.setValue("C_password", outgoingPassword()); });

    // The report's nested queries, master before detail.
    QHash<const tk::db::Query*, tk::dataset::DetailLink*> nested;
    for (const DetailLink& link : detailLinks()) {
        if (Provider* root = byQuery.value(link.master))
            nested.insert(link.detail, &root->addDetail(link.nestedField, *link.detail));
        else if (tk::dataset::DetailLink* parent = nested.value(link.master))
            nested.insert(link.detail, &parent->addDetail(link.nestedField, *link.detail));
    }

    setProviderCalls(std::make_unique<tk::dataset::ProviderCallsAdapter>(m_providerSet));
}

} // namespace tk::server
