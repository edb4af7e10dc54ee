// The datasets of TDtm_Taskarions, in the order of its Set enumeration.
#include "client/datamodules/dtm_taskarions.h"

namespace tk::client {

namespace {

using Default = DataSetDescription::Default;

// Every master and detail row starts with c_excluido false, the value the kNotDeleted filter
// keeps.
const Default kNotDeletedDefault{QStringLiteral("c_excluido"), false};

// A master-data dataset: every row at once, deleted rows hidden, its key from Nova_Chave.
DataSetDescription master(const char* name, const char* provider, const char* keyField, const char* entity,
                          QList<Default> extra = {})
{
    // Defaults run in list order, kNotDeletedDefault first and then extra, so a new cds_techs row
    // gets c_excluido false, then c_active true. Packet size -1 fetches every row, and keyField
    // with entity make configureDataSet key new rows by Nova_Chave.
    return DataSetDescription{QString::fromLatin1(name),
                              QString::fromLatin1(provider),
                              kNotDeleted,
                              -1,
                              QString::fromLatin1(keyField),
                              QString::fromLatin1(entity),
                              QList<Default>{kNotDeletedDefault} + extra,
                              {},
                              {}};
}

// A dataset that shows every row its provider sends.
DataSetDescription unfiltered(const char* name, const char* provider, const char* keyField = "",
                              const char* entity = "", QList<Default> defaults = {})
{
    // There is no filter and, by default, no key field or entity, so configureDataSet installs no
    // key hook. A key then comes only from a keysOnInsert set on the result, as for cds_mailboxes.
    return DataSetDescription{QString::fromLatin1(name),
                              QString::fromLatin1(provider),
                              {},
                              -1,
                              QString::fromLatin1(keyField),
                              QString::fromLatin1(entity),
                              defaults,
                              {},
                              {}};
}

QList<Default> allRights()
{
    QList<Default> rights;
    // Names c_1 to c_60, each true, so a new user type starts holding all sixty of those rights.
    for (int n = 1; n <= 60; ++n)
        rights.append({QStringLiteral("c_%1").arg(n), true});
    return rights;
}

} // namespace

// Builds one description per Set value, in enumeration order. The constructor checks only the
// count and pairs entry i with m_sets[i], so a reordered list would configure the wrong accessor;
// the fifth entry must be cds_items.
QList<DataSetDescription> TDtm_Taskarions::descriptions()
{
    using ClientDataSet = tk::dataset::ClientDataSet;
    // Detail rows carry no key field or entity, so their keys come only from the keys step, stored
    // as keysOnInsert; newRecord runs after the defaults.
    auto detail = [](const char* name, const char* provider, QList<Default> extra, DataSetDescription::Step keys,
                     DataSetDescription::Step newRecord = {}) {
        return DataSetDescription{QString::fromLatin1(name),
                                  QString::fromLatin1(provider),
                                  kNotDeleted,
                                  -1,
                                  {},
                                  {},
                                  QList<Default>{kNotDeletedDefault} + extra,
                                  std::move(newRecord),
                                  std::move(keys)};
    };
    // Every step built here captures this, so the datasets it configures must not outlive the
    // module.
    auto stamp = [this](ClientDataSet& ds) { stampNewLine(ds); };

    DataSetDescription taskarions = detail("Cds_Taskarions", "dsp_Taskarions", {{QStringLiteral("c_agendado"), false}},
                                           [this](ClientDataSet& ds) { Cds_TaskarionsBeforePost(ds); });
    // Only the work-order list comes ten rows per packet.
    taskarions.packetRecords = 10;

    // Work-service lines start with all three hour counts at 0.0.
    const QList<Default> zeroHours{{QStringLiteral("C_HorasCobradas"), 0.0},
                                   {QStringLiteral("C_Horasnaocobradas"), 0.0},
                                   {QStringLiteral("C_HorasViagem"), 0.0}};
    DataSetDescription mailboxes = unfiltered("cds_mailboxes", "dsp_mailboxes");
    // Set after construction because unfiltered takes no step; the number depends on the row's
    // C_CodUsu.
    mailboxes.keysOnInsert = [this](ClientDataSet& ds) { cds_mailboxesBeforePost(ds); };

    // Entry order follows the Set enumeration, Taskarions first and MailBoxes last.
    return {
        taskarions,
        master("cds_status", "dsp_status", "c_codstatus", "Status"),
        master("cds_categoria", "dsp_categoria", "c_codcatego", "CATEGORIAS"),
        master("cds_techs", "dsp_techs", "c_codtech", "TECHS", {{QStringLiteral("c_active"), true}}),
        detail("cds_items", "dsp_items", {}, [this](ClientDataSet& ds) { cds_itemsBeforePost(ds); }),
        detail(
            "cds_suplies", "dsp_suplies", {}, [this](ClientDataSet& ds) { cds_supliesBeforePost(ds); }, stamp),
        master("cds_parts", "dsp_parts", "C_CodPart", "PARTS", {{QStringLiteral("C_Ativo"), true}}),
        detail(
            "cds_workservices", "dsp_workservices", zeroHours,
            [this](ClientDataSet& ds) { cds_workservicesBeforePost(ds); }, stamp),
        master("cds_serviceslist", "dsp_serviceslist", "C_CodService", "SERVICESLIST",
               {{QStringLiteral("C_CobradoPorHora"), true}, {QStringLiteral("C_Ativo"), true}}),
        master("cds_travelrate", "dsp_travelrate", "C_CodTravelRate", "TRAVELRATE",
               {{QStringLiteral("C_naoCobradoporhora"), false}, {QStringLiteral("C_ativo"), true}}),
        master("cds_users", "dsp_users", "c_codusu", "USERS"),
        master("cds_Categopart", "dsp_categopart", "C_CodCategoPart", "CATEGOPART"),
        master("cds_vendors", "dsp_vendors", "C_CodVendor", "VENDORS"),
        master("cds_contracts", "dsp_contracts", "c_codcontrato", "CONTRACTS"),
        master("cds_tipusu", "dsp_tipusu", "c_codtipusu", "TIPUSU", allRights()),
        unfiltered("cds_pcs", "dsp_pcs", "c_codpc", "PCS"),
        unfiltered("cds_corporate", "dsp_corporate", "c_codemp", "CORPORATE", {{QStringLiteral("C_ativa"), false}}),
        unfiltered("cds_taskarionstatus", "dsp_taskarionstatus"),
        unfiltered("cds_histclosework", "dsp_histclosework"),
        mailboxes,
    };
}

} // namespace tk::client
