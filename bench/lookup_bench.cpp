// What a look-up field costs: the client report's country name looked up in the 188-country list for
// every client row as the rows arrive, against the same list without it; and one look-up of the last
// country.
#include "platform/dataset/clientdataset.h"

#include <benchmark/benchmark.h>

namespace {

using tk::dataset::ClientDataSet;
using tk::dataset::FieldDef;
using tk::values::ValueKind;
using tk::dataset::Fields;

constexpr int kCountries = 188;
constexpr int kClients = 10000;

void fillCountries(ClientDataSet& countries)
{
    countries.createDataSet(Fields({FieldDef{"Nome", ValueKind::String, 50, false, false, {}},
                                    FieldDef{"Code", ValueKind::Integer, 0, false, false, {}}}));
    for (int i = 1; i <= kCountries; ++i) {
        countries.append();
        countries.setValue("Nome", QStringLiteral("Country %1").arg(i));
        countries.setValue("Code", i);
        countries.post();
    }
}

// Fills a client list of 10,000 rows, with or without the country name looked up.
void fillClients(benchmark::State& state, ClientDataSet* countries)
{
    for (auto _ : state) {
        ClientDataSet clients;
        if (countries)
            clients.addLookupField("lkp_pais", ValueKind::String, 50, "C_country", *countries, "Code", "Nome");
        clients.createDataSet(Fields({FieldDef{"C_CodCli", ValueKind::Integer, 0, true, false, {}},
                                      FieldDef{"C_country", ValueKind::Integer, 0, false, false, {}}}));
        for (int i = 0; i < kClients; ++i) {
            clients.append();
            clients.setValue("C_CodCli", i);
            clients.setValue("C_country", i % kCountries + 1);
            clients.post();
        }
        benchmark::DoNotOptimize(clients.value(countries ? "lkp_pais" : "C_country"));
    }
    state.SetItemsProcessed(state.iterations() * kClients);
}

void BM_ClientRowsWithCountryLookup(benchmark::State& state)
{
    ClientDataSet countries;
    fillCountries(countries);
    fillClients(state, &countries);
}
BENCHMARK(BM_ClientRowsWithCountryLookup)->Name("pair/lookup-field-10000-rows/ours")->Unit(benchmark::kMillisecond);

void BM_ClientRowsWithoutLookup(benchmark::State& state) { fillClients(state, nullptr); }
BENCHMARK(BM_ClientRowsWithoutLookup)->Name("pair/lookup-field-10000-rows/floor")->Unit(benchmark::kMillisecond);

void BM_LookupOfTheLastCountry(benchmark::State& state)
{
    ClientDataSet countries;
    fillCountries(countries);
    for (auto _ : state)
        benchmark::DoNotOptimize(countries.lookup("Code", kCountries, "Nome"));
}
BENCHMARK(BM_LookupOfTheLastCountry);

} // namespace

BENCHMARK_MAIN();
