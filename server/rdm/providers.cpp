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

// Of the values a batch claims a row had, only its key counts: it finds the row as stored.
QVariantMap keyOf(const tk::dataset::FieldValues& values, const QStringList& keys)
{
    QVariantMap map;
    for (const QString& key : keys)
        if (const int i = values.indexOf(key); i >= 0)
            map.insert(values.nameAt(i), values.valueAt(i));
    return map;
}

// What the rule of a provider whose stored rows it does not read looks at: whether the change marks
// the row deleted.
QVariantMap deletionMark(const tk::dataset::FieldValues& values)
{
    QVariantMap map;
    if (const int i = values.indexOf(QStringLiteral("c_excluido")); i >= 0)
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

// A deletion names who is signed in on the connection, whatever the client sent.
void stampDeletion(tk::dataset::ChangeRequest& change, Provider& provider, int codUsu)
{
    const QString stamp = QStringLiteral("c_codusuexcluido");
    const tk::dataset::FieldValues& values = change.newValues();
    const int mark = values.indexOf(QStringLiteral("c_excluido"));
    const bool deleting = mark >= 0 && !values.valueAt(mark).isNull() && values.valueAt(mark).toBool();
    if (values.contains(stamp) || (deleting && provider.fields().indexOf(stamp) >= 0))
        change.setNewValue(stamp, codUsu);
}

} // namespace

void TRdm_Taskarions::setUpProviders()
{
    struct Entry
    {
        const char* name;
        tk::db::Query& query;
        QStringList keys;
        UpdateMode mode;
    };
    const UpdateMode key = UpdateMode::WhereKeyOnly;
    const UpdateMode all = UpdateMode::WhereAll;
    const Entry entries[] = {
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
    for (const Entry& entry : entries) {
        auto provider = std::make_unique<Provider>(QString::fromLatin1(entry.name), entry.query);
        provider->setKeyFields(entry.keys);
        provider->setUpdateMode(entry.mode);
        byQuery.insert(&entry.query, provider.get());
        m_providerSet.add(*provider);
        m_providers.push_back(std::move(provider));
    }

    for (auto& provider : m_providers) {
        // Every change needs the right its client command needs.
        const QString name = provider->name();
        const bool users = name == u"dsp_users";
        const bool orders = name == u"dsp_Taskarions";
        const bool wholeRow = ruleReadsStoredRow(name);
        Provider& self = *provider;
        provider->setBeforeChange([this, name, users, orders, wholeRow, &self](tk::dataset::ChangeRequest& change) {
            requireChangeAllowed(wholeRow ? RowChange{name, change.kind(), keyOf(change.oldValues(), self.keyFields()),
                                                      toMap(change.newValues())}
                                          : RowChange{name, change.kind(), {}, deletionMark(change.newValues())});
            if (change.kind() != tk::dataset::ChangeKind::Delete)
                stampDeletion(change, self, m_user.codUsu);
            if (users)
                hashIncomingPassword(change);
            // A new work order's open event is written with the order itself, so an order that is
            // refused leaves no event behind.
            if (orders && change.kind() == tk::dataset::ChangeKind::Insert && !change.newValue("C_CodWork").isNull())
                recordStatusEvent(change.newValue("C_CodWork").toInt(), true, m_user.codUsu);
        });
    }
    // The list and report statements select more, or in another order, than their packets carry.
    m_providerSet.find("dsp_Taskarions")
        ->setDeclaredFields({"C_CodWork", "C_DataReg", "C_CodCli", "C_ShortDescription", "C_Categoria", "C_Status",
                             "C_Agendado", "C_StartDateTime", "C_EndDateTime", "C_RespTecnico", "C_prioridade",
                             "C_SeqItens", "C_SeqHist", "C_Nome", "C_excluido", "c_dataexcluido", "c_codusuexcluido"});
    m_providerSet.find("dsp_r_taskarions")
        ->setDeclaredFields({"C_codwork", "c_codcli", "c_nome", "C_DataReg", "C_ShortDescription", "C_Agendado",
                             "C_StartDateTime", "C_EndDateTime", "C_prioridade", "C_categoria", "status", "tecnico"});
    m_providerSet.find("dsp_users")->setOutgoingRow([](tk::dataset::OutgoingRow& row) {
        row.setValue("C_password", outgoingPassword());
    });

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
