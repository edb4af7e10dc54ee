// The first look at a settings file of 32,000 keys (a new program run, or the file just replaced by
// another writer): a key opened and a value read through the registry layer, against reading the same
// file's lines as text, the least any reader of it must do.
#include "platform/registry/registry.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

namespace {

using namespace tk::registry;

constexpr int kKeys = 32000;

struct SettingsFolder
{
    QTemporaryDir folder;
    QByteArray text;

    SettingsFolder()
    {
        qputenv("TASKARION_REGISTRY", QFile::encodeName(folder.path()));
        for (int n = 0; n < kKeys; ++n)
            text += QStringLiteral("[Software\\Taskarion\\Key%1]\n\"Number\"=dword:%2\n\"Name\"=\"key %1\"\n")
                        .arg(n)
                        .arg(n, 8, 16, QLatin1Char('0'))
                        .toUtf8();
        replace();
    }

    QString file() const { return Registry().storeFile(); }

    // As another writer replaces it: the layer must read it again.
    void replace() const
    {
        QSaveFile out(file());
        out.open(QIODevice::WriteOnly);
        out.write(text);
        out.commit();
    }
};

const SettingsFolder& settings()
{
    static const SettingsFolder s;
    return s;
}

void BM_FirstOpenThroughRegistry(benchmark::State& state)
{
    const SettingsFolder& s = settings();
    for (auto _ : state) {
        state.PauseTiming();
        s.replace();
        state.ResumeTiming();
        Registry reg;
        if (!reg.openKey(QStringLiteral("Software\\Taskarion\\Key%1").arg(kKeys - 1), false))
            state.SkipWithError("the last key is missing");
        benchmark::DoNotOptimize(reg.readInteger(QStringLiteral("Number")));
    }
}

void BM_ReadLinesOfTheFile(benchmark::State& state)
{
    const SettingsFolder& s = settings();
    for (auto _ : state) {
        state.PauseTiming();
        s.replace();
        state.ResumeTiming();
        QFile file(s.file());
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QTextStream in(&file);
        qsizetype characters = 0;
        while (!in.atEnd())
            characters += in.readLine().size();
        benchmark::DoNotOptimize(characters);
    }
}

} // namespace

BENCHMARK(BM_FirstOpenThroughRegistry)->Name("pair/settings-first-open-32000-keys/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinesOfTheFile)->Name("pair/settings-first-open-32000-keys/floor")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
