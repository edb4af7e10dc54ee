// Check and repair of the main tables. SQLite verifies a table with its per-table integrity check and
// repairs what can be rebuilt, its indexes, with REINDEX; a repair succeeds when the table verifies
// sound afterwards. Damage to a table's own rows cannot be repaired that way and is reported.
#include "server/general/dtm_geral.h"

#include "platform/db/maintenance.h"

#include <QDebug>
#include <exception>

namespace tk::server {

const QStringList& Tdtm_geral::CheckedTables()
{
    static const QStringList tables{"categopart", "categoria", "cfgs",   "Clientes",   "contracts", "items",
                                    "parts",      "serviceslist", "status", "suplies", "techs",    "travelrate",
                                    "users",      "vendors",    "taskarions", "workservices"};
    return tables;
}

void Tdtm_geral::ReportDamagedTable(const QString& first, const QString& table, const QString& second)
{
    const QString warning = first + table + QStringLiteral("!\r") + second;
    if (OnTableDamaged)
        OnTableDamaged(warning);
    else
        qWarning().noquote() << warning;
}

bool Tdtm_geral::RepairTable(const QString& table)
{
    tk::db::repairTable(dtb_geral(), table, OnRepairProgress);
    return tk::db::verifyTable(dtb_geral(), table).isEmpty();
}

void Tdtm_geral::Verify_Tables()
{
    for (const QString& table : CheckedTables())
        Verify_Table(table);
}

void Tdtm_geral::Repair_Tables()
{
    for (const QString& table : CheckedTables())
        Repair_Table(table);
}

void Tdtm_geral::Verify_Table(const QString& table)
{
    bool repaired = true;
    try {
        if (tk::db::verifyTable(dtb_geral(), table).isEmpty())
            return;
        repaired = RepairTable(table);
    } catch (const std::exception&) {
        // A second failure is not caught: it ends the run.
        repaired = RepairTable(table);
    }
    if (!repaired)
        ReportDamagedTable(QStringLiteral("Mensagem(880000004)"), table, QStringLiteral("Mensagem(880000005)"));
}

void Tdtm_geral::Repair_Table(const QString& table)
{
    bool repaired = true;
    try {
        repaired = RepairTable(table);
    } catch (const std::exception&) {
        repaired = RepairTable(table);
    }
    // A table still damaged after its rebuild is reported, never passed over as repaired.
    if (!repaired)
        ReportDamagedTable(QStringLiteral("Mensagem(880000006)"), table, QStringLiteral("Mensagem(880000007)"));
}

} // namespace tk::server
