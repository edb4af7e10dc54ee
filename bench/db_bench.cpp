// Our database layer against the raw SQLite C API doing the same work in the same binary:
// 100,000 inserts in one transaction, and a 10-row page read by key.
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;
const char* kCreate = "create table taskarions (C_CodWork integer primary key, C_DataReg timestamp, "
                      "C_CodCli integer, C_ShortDescription varchar(250), C_excluido boolean)";

// The file is removed first, so each call starts from an empty table with no rows left by a
// previous iteration.
std::unique_ptr<tk::db::Session> freshSession(const QTemporaryDir& dir)
{
    const QString file = dir.filePath("bench.db");
    QFile::remove(file);
    tk::db::SessionSettings s;
    s.databaseFile = file;
    s.createIfMissing = true;
    s.forcedFlush = false;
    auto session = std::make_unique<tk::db::Session>(s);
    session->execute(kCreate);
    return session;
}

void fillWithLayer(tk::db::Session& session)
{
    tk::db::Transaction tx(session);
    tk::db::Query q(session);
    q.setSql("insert into taskarions values (:CodWork, :DataReg, :CodCli, :Desc, :Excluido)");
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 1; i <= kRows; ++i) {
        q.setParam("codwork", i);
        q.setParam("datareg", base.addSecs(i));
        q.setParam("codcli", i % 500);
        q.setParam("desc", QStringLiteral("Work order %1").arg(i));
        q.setParam("excluido", false);
        q.execute();
    }
    tx.commit();
}

void fillRaw(sqlite3* db)
{
    // IMMEDIATE takes the write lock at once; all 100,000 inserts then commit together.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Prepared once and reused for every row; positions 1 to 5 follow the column order of the
    // insert.
    sqlite3_prepare_v2(db, "insert into taskarions values (:CodWork, :DataReg, :CodCli, :Desc, :Excluido)", -1, &st,
                       nullptr);
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 1; i <= kRows; ++i) {
        // the cheapest text form of the same moment, so that only the layer's overhead differs
        const QDateTime t = base.addSecs(i);
        char when[32];
        // For i = 1 the text is the base moment plus one second with milliseconds .000: 23
        // characters, inside the 32-byte buffer.
        const int len =
            std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.date().year(), t.date().month(),
                          t.date().day(), t.time().hour(), t.time().minute(), t.time().second(), t.time().msec());
        const QByteArray desc = QStringLiteral("Work order %1").arg(i).toUtf8();
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, when, len, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % 500);
        sqlite3_bind_text(st, 4, desc.constData(), int(desc.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, 0);
        sqlite3_step(st);
        // Reset rewinds the statement for the next row; the new binds then replace the old values.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_Insert100k_Layer(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        // Creating the file and table is not timed; only the 100,000 inserts are.
        state.PauseTiming();
        auto session = freshSession(dir);
        state.ResumeTiming();
        fillWithLayer(*session);
    }
}

void BM_Insert100k_Raw(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = freshSession(dir);
        state.ResumeTiming();
        // The same session's connection, so the raw path runs with the session's own settings and
        // open file.
        fillRaw(session->handle());
    }
}

void BM_Page10ByKey_Layer(benchmark::State& state)
{
    QTemporaryDir dir;
    // The table is filled once; each iteration then reads one page.
    auto session = freshSession(dir);
    fillWithLayer(*session);
    tk::db::Query q(*session);
    q.setSql("select * from taskarions where C_CodWork >= :from order by C_CodWork limit 10");
    int from = 1;
    for (auto _ : state) {
        q.setParamAt(0, from); // by position, as the C API binds it
        int n = 0;
        // Reads the key, the date and the description of each row, the same three columns the raw
        // version reads.
        for (q.open(); !q.eof(); q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            benchmark::DoNotOptimize(q.value(1));
            benchmark::DoNotOptimize(q.value(3));
            ++n;
        }
        q.close();
        // Jumps the page start across the table: from 1 the next start is (1 + 7919) % 99990 + 1 =
        // 7921. The result stays in 1..99990, so a full 10 rows always follow.
        from = (from + 7919) % (kRows - 10) + 1;
        benchmark::DoNotOptimize(n);
    }
}

void BM_Page10ByKey_Raw(benchmark::State& state)
{
    QTemporaryDir dir;
    auto session = freshSession(dir);
    fillWithLayer(*session);
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the loop, so each iteration pays only for bind, step and reset.
    sqlite3_prepare_v2(session->handle(),
                       "select * from taskarions where C_CodWork >= :from order by C_CodWork limit 10", -1, &st,
                       nullptr);
    int from = 1;
    for (auto _ : state) {
        // The only parameter, :from, is index 1.
        sqlite3_bind_int(st, 1, from);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
            // the date as a plain text: the raw API parses nothing
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))));
            ++n;
        }
        // Reset is needed before the next bind; the bound value stays until it is replaced.
        sqlite3_reset(st);
        from = (from + 7919) % (kRows - 10) + 1;
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
}

// Named in ours/floor pairs, so each layer result sits beside its raw counterpart.
BENCHMARK(BM_Insert100k_Layer)->Name("pair/insert-100000-rows/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert100k_Raw)->Name("pair/insert-100000-rows/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page10ByKey_Layer)->Name("pair/page-10-rows-by-key/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Page10ByKey_Raw)->Name("pair/page-10-rows-by-key/floor")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
