#pragma once

#include "server/general/maintenanceclock.h"

#include "platform/dataset/clientdataset.h"
#include "platform/db/maintenance.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/provider/provider.h"
#include "platform/provider/providerset.h"

#include <QDateTime>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace tk::server {

// "TKBackup_20070305_090407.zip" after the backup folder's text as stored (a folder without its
// trailing separator prefixes the name with the folder's last part).
QString BackupArchiveName(const QString& backupFolder, const QDateTime& when);
// What the operator is told of a table rebuilt without the rows it could not read (rows -1: an
// unknown number).
QString LostRowsNotice(const QString& table, qint64 rows);
// The comment of a backup archive: the title and the local date and time of the backup.
QString BackupComment(const QDateTime& when);

// The server's general data module, used on the main thread only: its own database session
// dtb_geral with the work query qry_geral, and the registered computers that the server window keeps
// (cds_pcs on the provider dsp_pcs over qry_pcs, in this process).
class Tdtm_geral
{
public:
    // Told of a start-up step that failed, with where it failed.
    using FailureReport = std::function<void(const std::exception_ptr& error, const QString& place)>;

    // Connects dtb_geral, which creates the delivered database when the data folder has none (a
    // failure throws: the server cannot start), then runs the start-up upgrades. A failing upgrade is
    // told to onUpgradeFailure (the program reports it as any escaped exception; without one, to the
    // standard error) and the module is created all the same.
    explicit Tdtm_geral(FailureReport onUpgradeFailure = {});
    ~Tdtm_geral();
    Tdtm_geral(const Tdtm_geral&) = delete;
    Tdtm_geral& operator=(const Tdtm_geral&) = delete;

    tk::db::Session& dtb_geral() { return *m_session; }
    // The folder of the live database.
    QString DataFolder() const;

    // --- check and repair
    // The tables checked and repaired, in their order; the others are never touched.
    static const QStringList& CheckedTables();
    // Verifies each table and repairs the damaged ones; a table whose repair failed or lost rows is
    // reported to OnTableDamaged.
    void Verify_Tables();
    // Rebuilds each table's indexes, and the table itself where its pages are damaged; a table whose
    // repair failed twice is reported to OnTableDamaged.
    void Repair_Tables();
    void Verify_Table(const QString& table);
    void Repair_Table(const QString& table);
    // Told how far a table's repair has come (tbl_geralRepairProgress).
    tk::db::ProgressCallback OnRepairProgress;
    // Told the warning for a table that stays damaged, as the run goes on; the window shows it. Without
    // one the warning goes to the standard error.
    std::function<void(const QString& warning)> OnTableDamaged;
    // Told of a table rebuilt without the rows it could not read, and how many (-1: not known), in
    // either kind of run.
    std::function<void(const QString& table, qint64 rows)> OnRowsLost;

    // --- backup and restore
    // Writes a new archive of the data folder into the backup folder; returns its path. A backup
    // folder that is missing or cannot be written is refused (MaintenanceError) before any work.
    QString Backup_Database();
    // Replaces the data by that of a backup archive. A damaged or foreign archive is refused
    // (MaintenanceError, tk::archive::ArchiveError) before anything changes.
    void Restore_Database(const QString& file);
    void setClock(MaintenanceClock clock) { m_clock = std::move(clock); }

private:
    bool RepairTable(const QString& table);
    void RepairSchema(bool checking);
    // Verifies (checking) or repairs the schema and every checked table, as Verify_Tables and Repair_Tables do.
    void RunOverTables(bool checking);
    void ReportDamagedTable(const QString& first, const QString& table, const QString& second);
    void DataModuleCreate(const FailureReport& onUpgradeFailure);
    // A new computer gets the next key of "PCS", handed out as Nova_Chave hands out keys to clients.
    void cds_pcsBeforePost(tk::dataset::ClientDataSet& dataSet);

    std::unique_ptr<tk::db::Session> m_session;
    MaintenanceClock m_clock = MaintenanceClock::system();
    bool m_rebuiltInRun = false;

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
