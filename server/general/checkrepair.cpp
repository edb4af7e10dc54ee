// Check and repair of the main tables. SQLite verifies a table with its per-table integrity check; a
// repair rebuilds the indexes and, where the table's own pages are damaged, the table from the rows
// that can still be read. A repair reports success only when the table is sound and lost no row. A
// damaged schema, which no table can be read past, is mended before the first table.
#include "server/general/dtm_geral.h"

#include "server/database/databasefile.h"
#include "server/database/entitykeys.h"
#include "server/database/indexes.h"
#include "server/database/upgrades.h"
#include "server/general/maintenanceerror.h"
#include "server/rdm/callgate.h"

#include "platform/db/maintenance.h"
#include "platform/db/schemarepair.h"

#include <QDebug>
#include <QTemporaryDir>
#include <exception>

namespace tk::server {

const QStringList& Tdtm_geral::CheckedTables()
{
    static const QStringList tables{
        "categopart", "categoria", "cfgs",  "Clientes",   "contracts", "items",   "parts",      "serviceslist",
        "status",     "suplies",   "techs", "travelrate", "users",     "vendors", "taskarions", "workservices"};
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

QString LostRowsNotice(const QString& table, qint64 rows)
{
    const QString rebuilt = QStringLiteral("Table %1 was rebuilt from the rows that could still be read").arg(table);
    if (rows < 0)
        return rebuilt + QStringLiteral("; the rows that could not be read are lost.");
    return rebuilt + QStringLiteral("; %1 row(s) could not be read and are lost.").arg(rows);
}

bool Tdtm_geral::RepairTable(const QString& table)
{
    // A table is rebuilt from the rows read before it is replaced: a row a client stored meanwhile
    // would be lost, so client calls wait.
    const ClientCallsHeld held;
    const tk::db::RepairOutcome outcome = tk::db::repairTable(dtb_geral(), table, OnRepairProgress);
    m_rebuiltInRun = m_rebuiltInRun || outcome.rebuilt;
    if (outcome.rebuilt && outcome.rowsLost != 0 && OnRowsLost)
        OnRowsLost(table, outcome.rowsLost);
    return outcome.sound && outcome.rowsLost == 0;
}

// A damaged page of the schema leaves no table readable: it is mended first, while client calls are
// held back, and the tables whose definitions it held are made anew from the delivered layout, empty.
void Tdtm_geral::RepairSchema(bool checking)
{
    if (!tk::db::schemaDamaged(dtb_geral()))
        return;
    QStringList lost;
    {
        const ClientCallsHeld held;
        QTemporaryDir scratch(DataFolder() + QStringLiteral("/temp/repair-XXXXXX"));
        if (!scratch.isValid())
            throw MaintenanceError(QStringLiteral("Cannot prepare the repair: %1").arg(scratch.errorString()));
        tk::db::repairSchema(dtb_geral(), scratch.filePath(QStringLiteral("schema.db")));
        lost = CreateMissingTables(dtb_geral());
        Upgrade_Database(dtb_geral());
        EnsureIndexes(dtb_geral());
        if (lost.contains(QStringLiteral("cfgs"), Qt::CaseInsensitive))
            ReseedEntityKeys(dtb_geral());
    }
    m_rebuiltInRun = true;
    for (const QString& table : CheckedTables()) {
        if (!lost.contains(table, Qt::CaseInsensitive))
            continue;
        if (OnRowsLost)
            OnRowsLost(table, -1);
        if (checking)
            ReportDamagedTable(QStringLiteral("Mensagem(880000004)"), table, QStringLiteral("Mensagem(880000005)"));
    }
}

// A rebuilt table may leave its old pages unused; the database is rewritten once every table was
// seen, so that no table is rewritten before it was checked.
void Tdtm_geral::RunOverTables(bool checking)
{
    m_rebuiltInRun = false;
    RepairSchema(checking);
    for (const QString& table : CheckedTables()) {
        if (checking)
            Verify_Table(table);
        else
            Repair_Table(table);
    }
    if (m_rebuiltInRun)
        tk::db::compactDatabase(dtb_geral());
}

void Tdtm_geral::Verify_Tables() { RunOverTables(true); }

void Tdtm_geral::Repair_Tables() { RunOverTables(false); }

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
    try {
        RepairTable(table); // the operator hears of lost rows; the warning is for a second attempt
    } catch (const std::exception&) {
        if (!RepairTable(table))
            ReportDamagedTable(QStringLiteral("Mensagem(880000006)"), table, QStringLiteral("Mensagem(880000007)"));
    }
}

} // namespace tk::server
