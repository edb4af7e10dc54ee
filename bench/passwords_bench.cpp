// What one sign-in costs: hashing a password, verifying one, and a whole usuario_valido on a real
// database (the look-up of the user plus one verification).
#include "server/database/databasefile.h"
#include "server/database/passwords.h"
#include "server/rdm/rdm_taskarions.h"

#include "platform/db/query.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Each pass hashes the same fixed password, and DoNotOptimize keeps the unused hash from being
// dropped. Time is reported in wall-clock milliseconds.
void BM_HashPassword(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tk::server::hashPassword(QStringLiteral("Secret-Password1")));
}
BENCHMARK(BM_HashPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyPassword(benchmark::State& state)
{
    // The hash is made once, before the loop, so only verification is timed. The candidate differs
    // in letter case from the hashed text, and its result is thrown away, so the figure is the
    // cost of one check whatever it returns.
    const QString stored = tk::server::hashPassword(QStringLiteral("Secret-Password1"));
    for (auto _ : state)
        benchmark::DoNotOptimize(tk::server::verifyPassword(stored, QStringLiteral("SECRET-password1")));
}
BENCHMARK(BM_VerifyPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SignIn(benchmark::State& state)
{
    // The temporary directory holds the database file for this run only; QTemporaryDir removes it
    // when the function returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("taskarion.db"));
    tk::server::CreateDeliveredDatabase(file);
    tk::db::SessionSettings settings;
    settings.databaseFile = file;
    tk::server::TRdm_Taskarions rdm(std::make_unique<tk::db::Session>(settings));
    {
        tk::db::Query insert(rdm.session());
        insert.setSql(QStringLiteral("insert into users (c_codusu, c_username, c_password, c_tipousu, c_excluido) "
                                     "values (:cod, :user, :password, 1, false)"));
        // This inserts 200 users, so the look-up searches a table of 200 rows. Only user 100 gets
        // a real hash of "pw"; every other row stores one fixed text.
        for (int i = 1; i <= 200; ++i) {
            insert.setParam(QStringLiteral("cod"), i);
            insert.setParam(QStringLiteral("user"), QStringLiteral("user%1").arg(i));
            insert.setParam(QStringLiteral("password"),
                            i == 100 ? tk::server::hashPassword(QStringLiteral("pw")) : QStringLiteral("$argon2id$x"));
            insert.execute();
        }
    }
    for (auto _ : state) {
        // The name and password are passed in upper case while the row holds lower case. A refusal
        // is reported as an error, so this benchmark only produces figures while usuario_valido
        // accepts this casing.
        const bool valid =
            rdm.runMethod([&] { return rdm.usuario_valido(QStringLiteral("USER100"), QStringLiteral("PW")); });
        // After SkipWithError the range loop ends at its next check, and the run is marked as
        // failed instead of timed.
        if (!valid)
            state.SkipWithError("the sign-in was refused");
    }
}
BENCHMARK(BM_SignIn)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
