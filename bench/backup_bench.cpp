// Backup of a data folder holding 100,000 work orders with their lines (an item, two part lines and a
// service line each), beside what the command-line tools take for the same work: `sqlite3 .backup` of
// the database and `zip -q` of the folder's files with that copy in place of the live database.
#include "workorders.h"

#include "server/database/databasefile.h"
#include "server/general/dtm_geral.h"
#include "server/settings/unt_lib.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct DataFolder
{
    QTemporaryDir registry, data, backups;

    DataFolder()
    {
        qputenv("TASKARION_REGISTRY", registry.path().toUtf8());
        tk::registry::Registry reg;
        reg.openKey(tk::registry::kTaskarionKey, true);
        reg.writeString("Path", data.path());
        reg.writeInteger("ForceChange", 0);
        tk::server::Write_Backup_Path(backups.path() + u'/');
        fill();
    }

    // The busy installation's work orders, then an item, two part lines and a service line in each.
    void fill()
    {
        auto db = tk::server::ConnectDatabase();
        benchdata::fillWorkOrders(*db);
        tk::db::Transaction tx(*db);
        tk::db::Query item(*db), part(*db), service(*db);
        item.setSql("insert into items (C_CodOrder, C_SeqItem, C_Description, C_Status, C_NewSeqSuplies, "
                    "C_NewSeqService, c_excluido) values (:w, 1, :s, 1, 2, 1, false)");
        part.setSql("insert into suplies (C_CodOrder, C_SeqItem, C_SeqSuplie, C_CodSuplie, C_qtde, C_preco, C_Desc, "
                    "C_excluido) values (:w, 1, :n, :p, 2, 12.5, :s, false)");
        service.setSql("insert into workservices (C_CodOrder, C_SeqItem, C_SeqService, C_CodTech, C_HorasCobradas, "
                       "C_Observacao, C_excluido) values (:w, 1, 1, :t, 1.5, :s, false)");
        for (int w = 1; w <= benchdata::kOrders; ++w) {
            const QString text = QStringLiteral("Printer in room %1 jams").arg(w % 300);
            item.setParam("w", w);
            item.setParam("s", text);
            item.execute();
            for (int n = 1; n <= 2; ++n) {
                part.setParam("w", w);
                part.setParam("n", n);
                part.setParam("p", (w + n) % 2000);
                part.setParam("s", QStringLiteral("Part %1").arg((w + n) % 2000));
                part.execute();
            }
            service.setParam("w", w);
            service.setParam("t", w % 40);
            service.setParam("s", text);
            service.execute();
        }
        tx.commit();
    }

    void clearBackups() const
    {
        QDir dir(backups.path());
        for (const QString& f : dir.entryList(QDir::Files))
            dir.remove(f);
    }
};

DataFolder& folder()
{
    static DataFolder f;
    return f;
}

void BM_Backup_Database(benchmark::State& state)
{
    DataFolder& f = folder();
    tk::server::Tdtm_geral dtm;
    dtm.setClock({[] { return QDateTime::currentDateTime(); }, [](int) {}}); // without the pause after it
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString archive = dtm.Backup_Database();
        state.PauseTiming();
        bytes = QFileInfo(archive).size();
        f.clearBackups();
        state.ResumeTiming();
    }
    state.counters["archive_MB"] = double(bytes) / 1e6;
}

void run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
}

void BM_Sqlite3BackupThenZip(benchmark::State& state)
{
    DataFolder& f = folder();
    QTemporaryDir work;
    // The data folder's files as zip is given them: the copy stands in for the live database.
    const QStringList others = QDir(f.data.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString snapshot = work.filePath("taskarion.db");
        run("sqlite3", {f.data.filePath("taskarion.db"), ".backup '" + snapshot + "'"}, work.path());
        QStringList files{snapshot};
        for (const QString& name : others)
            if (!name.startsWith("taskarion.db"))
                files << f.data.filePath(name);
        const QString archive = f.backups.filePath("tools.zip");
        run("zip", QStringList{"-q", "-j", archive} + files, work.path());
        state.PauseTiming();
        bytes = QFileInfo(archive).size();
        QFile::remove(snapshot);
        f.clearBackups();
        state.ResumeTiming();
    }
    state.counters["archive_MB"] = double(bytes) / 1e6;
}

BENCHMARK(BM_Backup_Database)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Sqlite3BackupThenZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
