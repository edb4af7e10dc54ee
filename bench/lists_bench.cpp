// The client list over 100,000 clients, as a user meets it: the list opened (its first rows fetched
// from a real server over the wire, the grid shown), a name typed key by key into the grid's
// incremental search of a list just opened once every row is here, and the same name typed right after
// the list opened, before the rows beyond the first packet have come. The floor of opening the list is
// the SQLite C API reading the first packet's rows with the same pragmas.
#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/lists/listdescriptions.h"
#include "client/lists/listshost.h"

#include "baresqlite.h"
#include "benchserver.h"

#include "platform/dataset/clientdataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/registry/registry.h"
#include "platform/ui/forms/listform.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kClients = 100000;
const char* const kSurnames[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Foster", "Green", "Hughes",
                                 "Irwin", "Jones", "King",  "Lewis", "Moore", "Nash",   "Owen",  "Price"};

QString nameOf(int client) { return QStringLiteral("%1 %2").arg(QLatin1String(kSurnames[client % 16])).arg(client); }

void fillClients(tk::db::Session& session)
{
    tk::db::Transaction tx(session);
    tk::db::Query q(session);
    q.setSql("insert into clientes (c_codcli, c_nome, c_cidade, c_excluido) values (:c, :n, 'Springfield', false)");
    for (int c = 1; c <= kClients; ++c) {
        q.setParam("c", c);
        q.setParam("n", nameOf(c));
        q.execute();
    }
    tx.commit();
}

// A server and a signed-in client on temporary folders and a loopback port.
class Installation : public tk::client::ListsHost
{
public:
    Installation()
    {
        tk::registry::Registry reg;
        reg.openKey(tk::registry::kTaskarionKey, true);
        reg.writeString("Path_Taskarion", QStringLiteral(TK_CLIENT_INSTALL_FOLDER)); // with data/country
        m_geral = std::make_unique<tk::client::TDtm_geral>();
        m_geral->Administrador_cadastrado_ok("Admin", "admin", "pw");
        m_clientes = std::make_unique<tk::client::Tdtm_Clientes>(*m_geral);
        m_contracts.createDataSet(
            tk::dataset::Fields({{"c_codcontrato", tk::values::ValueKind::Integer, 0, false, false, {}},
                                 {"c_contrato", tk::values::ValueKind::String, 50, false, false, {}}}));
    }

    tk::dataset::ClientDataSet& clients() { return m_clientes->cds_clientes(); }
    QString databaseFile() const { return m_server.databaseFile(); }

    void DemandRight(const QString&) override { }
    int CurrentUserCode() const override { return 0; }
    void Registrar_historico_part(int, double, int, const QString&, int) override { }
    void Aumentar_estoque(double, int) override { }
    void Diminuir_estoque(double, int) override { }
    void Ativar_empresa_selecionada(int) override { }
    bool CanPrintContact() const override { return false; }
    void PrintContact(int) override { }
    tk::dataset::ClientDataSet& cds_paises() override { return m_geral->cds_paises(); }
    tk::dataset::ClientDataSet& cds_contracts() override { return m_contracts; }
    tk::dataset::ClientDataSet& cds_Categopart() override { return m_contracts; }
    QList<QIcon> ImageList_ativado() const override { return {}; }

private:
    // A box would wait for a user: the bench says what it was told and goes on.
    tk::ui::ScopedMessageAnswerer m_answer{[](const tk::ui::MessageRequest& request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return tk::ui::MessageResult::Ok;
    }};
    benchdata::BenchServer m_server{fillClients};
    std::unique_ptr<tk::client::TDtm_geral> m_geral;
    std::unique_ptr<tk::client::Tdtm_Clientes> m_clientes;
    tk::dataset::ClientDataSet m_contracts;
};

Installation& installation()
{
    static Installation s;
    return s;
}

// From the menu command to the first rows on the screen, with the list's dataset closed (the first
// showing of a run) or open (every later one, which fetches its first rows again).
void openClientList(benchmark::State& state, bool open)
{
    Installation& in = installation();
    const tk::ui::ListFormDescription description = tk::client::lists::Form_Search_Contact(in);
    for (auto _ : state) {
        state.PauseTiming();
        if (open && !in.clients().isActive())
            in.clients().open();
        if (!open && in.clients().isActive())
            in.clients().close();
        state.ResumeTiming();
        tk::ui::ListForm form(in.clients(), description, {});
        form.SearchMode = 2;
        form.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.grid()->model()->rowCount());
    }
    state.counters["rows"] = in.clients().recordCount();
}
void BM_OpenClientList(benchmark::State& state) { openClientList(state, false); }
BENCHMARK(BM_OpenClientList)->Name("pair/open-list-of-100000-clients/ours")->Unit(benchmark::kMillisecond);
void BM_OpenClientListAgain(benchmark::State& state) { openClientList(state, true); }
BENCHMARK(BM_OpenClientListAgain)->Unit(benchmark::kMillisecond);

void BM_BareFirstClients(benchmark::State& state)
{
    Installation& in = installation();
    const int packet = in.clients().packetRecords();
    benchdata::BareDatabase db(in.databaseFile());
    benchdata::BareStatement rows(db, "select * from clientes order by c_codcli");
    int read = 0;
    for (auto _ : state) {
        db.execute("BEGIN");
        for (read = 0; read < packet && rows.step(); ++read)
            rows.readRow();
        rows.reset();
        db.execute("COMMIT");
    }
    state.counters["rows"] = read;
}
BENCHMARK(BM_BareFirstClients)->Name("pair/open-list-of-100000-clients/floor")->Unit(benchmark::kMillisecond);

// A name typed key by key into the name column of a list just opened, once its rows have arrived: the
// user's first search, so the list's grid has worked out no text of it before.
void BM_FirstSearchOfAName(benchmark::State& state)
{
    Installation& in = installation();
    const QString wanted = nameOf(kClients - 7);
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<tk::ui::ListForm>(in.clients(), tk::client::lists::Form_Search_Contact(in),
                                                       tk::ui::ListActions{});
        form->SearchMode = 2;
        form->show();
        QApplication::processEvents();
        in.clients().fetchAll(); // the rows have arrived
        QApplication::processEvents();
        tk::ui::DataGrid& grid = *form->grid();
        grid.setSearchColumn(grid.columnOf("C_Nome"));
        state.ResumeTiming();
        for (const QChar c : wanted)
            grid.keyboardSearch(QString(c));
        state.PauseTiming();
        if (in.clients().value("C_Nome").toString() != wanted)
            state.SkipWithError("the search did not reach the row");
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSearchOfAName)->Name("pair/first-search-in-100000-clients/ours")->Unit(benchmark::kMillisecond);
// The floor of a search typed before the rows have come: the same search once they have.
BENCHMARK(BM_FirstSearchOfAName)
    ->Name("pair/search-right-after-opening-100000-clients/floor")
    ->Unit(benchmark::kMillisecond);

// The floor: the names as the grid orders them, held as plain strings, each key's text looked for
// from the row the text before it matched, without regard to case.
void BM_PlainSearchOfAName(benchmark::State& state)
{
    Installation& in = installation();
    if (!in.clients().isActive())
        in.clients().open();
    in.clients().fetchAll();
    std::vector<QString> names;
    {
        tk::ui::ListForm form(in.clients(), tk::client::lists::Form_Search_Contact(in), {});
        const QAbstractItemModel& shown = *form.grid()->model();
        const int column = form.grid()->columnOf("C_Nome");
        for (int row = 0; row < shown.rowCount(); ++row)
            names.push_back(shown.index(row, column).data().toString());
    }
    const QString wanted = nameOf(kClients - 7);
    size_t row = 0;
    for (auto _ : state) {
        row = 0;
        for (qsizetype typed = 1; typed <= wanted.size(); ++typed) {
            const QStringView text = QStringView(wanted).left(typed);
            while (row < names.size() && !names[row].startsWith(text, Qt::CaseInsensitive))
                ++row;
        }
    }
    if (row >= names.size() || names[row] != wanted)
        state.SkipWithError("the search did not reach the row");
}
BENCHMARK(BM_PlainSearchOfAName)->Name("pair/first-search-in-100000-clients/floor")->Unit(benchmark::kMillisecond);

// The same name typed right after the list opened: the search fetches the packets up to its row.
void BM_IncrementalSearchBeyondTheFetchedRows(benchmark::State& state)
{
    Installation& in = installation();
    const QString wanted = nameOf(kClients - 7);
    for (auto _ : state) {
        state.PauseTiming();
        if (in.clients().isActive())
            in.clients().first(); // the list opens on its first packet again
        auto form = std::make_unique<tk::ui::ListForm>(in.clients(), tk::client::lists::Form_Search_Contact(in),
                                                       tk::ui::ListActions{});
        form->SearchMode = 2;
        form->show();
        QApplication::processEvents();
        tk::ui::DataGrid& grid = *form->grid();
        grid.setSearchColumn(grid.columnOf("C_Nome"));
        state.ResumeTiming();
        for (const QChar c : wanted)
            grid.keyboardSearch(QString(c));
        state.PauseTiming();
        if (in.clients().value("C_Nome").toString() != wanted)
            state.SkipWithError("the search did not reach the row");
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IncrementalSearchBeyondTheFetchedRows)
    ->Name("pair/search-right-after-opening-100000-clients/ours")
    ->Unit(benchmark::kMillisecond);

} // namespace
