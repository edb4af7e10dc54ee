// The work-order form opened over loopback on an order of 500 items, each with a part line: from the
// command to the form's first paint, the order's 500 items fetched and shown in its grid.
#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/orderform/form_taskarion.h"

#include "benchserver.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The same number is used in the inserts and in FilterByNumbers(kOrder, kOrder), so the main
// window's filter selects only this order.
constexpr int kOrder = 1;
// Stored as the order's c_seqitens and checked against the fetched item count in each iteration.
constexpr int kItems = 500;
// With one part line per item, the suplies table gets 500 rows.
constexpr int kLinesPerItem = 1;

// Writes one client, one order of that client, items 1..kItems and kLinesPerItem part lines per
// item, all in one transaction committed at the end.
void fillOrder(tk::db::Session& session)
{
    tk::db::Transaction tx(session);
    session.execute(QStringLiteral("insert into clientes (c_codcli, c_nome, c_excluido) values (1, 'Acme', false)"));
    session.execute(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_excluido, c_seqitens) "
                                   "values (%1, '2025-01-01 09:00:00.000', 1, false, %2)")
                        .arg(kOrder)
                        .arg(kItems));
    for (int item = 1; item <= kItems; ++item) {
        // %2 appears twice, so arg(item) fills both: item 3 is inserted with description 'Item 3'.
        session.execute(QStringLiteral("insert into items (c_codorder, c_seqitem, c_description, c_information, "
                                       "c_excluido) values (%1, %2, 'Item %2', 'Replaced and tested', false)")
                            .arg(kOrder)
                            .arg(item));
        // %3 fills c_seqsuplie, c_codsuplie and the description: with one line, every item gets
        // part 1, 'Part 1', quantity 2 at 2.5.
        for (int line = 1; line <= kLinesPerItem; ++line)
            session.execute(QStringLiteral("insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, "
                                           "c_qtde, c_preco, c_desc, c_excluido) values (%1, %2, %3, %3, 2, 2.5, "
                                           "'Part %3', false)")
                                .arg(kOrder)
                                .arg(item)
                                .arg(line));
    }
    tx.commit();
}

// A server with the order on a temporary registry, data folder and loopback port, and a client signed
// in to it with its main window standing on the order.
class Installation
{
public:
    // The members m_server and m_install are built before this body runs, so the server and the
    // install folder exist when the path is written and the client signs in.
    Installation()
    {
        tk::registry::Registry reg;
        reg.openKey(tk::registry::kTaskarionKey, true);
        reg.writeString("Path_Taskarion", m_install.path());
        QDir(m_install.path()).mkpath("data");
        // The country file is copied into the install folder's data directory before the client
        // objects are created.
        QFile::copy(TK_BUILT_COUNTRY_FILE, m_install.filePath("data/country"));
        geral = std::make_unique<tk::client::TDtm_geral>();
        geral->Administrador_cadastrado_ok("Admin", "admin", "pw");
        taskarions = std::make_unique<tk::client::TDtm_Taskarions>(*geral);
        clientes = std::make_unique<tk::client::Tdtm_Clientes>(*geral);
        window = std::make_unique<tk::client::TForm_Principal>(*geral, *taskarions, *clientes, 800);
        // The datasets are opened first; the window's filter then narrows them to the single
        // order.
        taskarions->OpenDataSets();
        window->commands().FilterByNumbers(kOrder, kOrder);
    }

    std::unique_ptr<tk::client::TDtm_geral> geral;
    std::unique_ptr<tk::client::TDtm_Taskarions> taskarions;
    std::unique_ptr<tk::client::Tdtm_Clientes> clientes;
    std::unique_ptr<tk::client::TForm_Principal> window;

private:
    benchdata::BenchServer m_server{fillOrder};
    QTemporaryDir m_install;
};

// Counts message requests and answers each with Ok, so no box waits for a user during timing.
void BM_OrderForm_OpenToFirstPaint(benchmark::State& state)
{
    int boxes = 0;
    tk::ui::ScopedMessageAnswerer answer([&](const tk::ui::MessageRequest&) {
        ++boxes;
        return tk::ui::MessageResult::Ok;
    });
    // Made and ended within the run, while the application object lives.
    Installation installation;
    for (auto _ : state) {
        // The form gets the main window as parent; show followed by grab forces a paint, which
        // ends the timed part.
        auto* form = new tk::client::TForm_taskarion(installation.window->commands(), *installation.geral,
                                                     *installation.taskarions, installation.window.get());
        form->show();
        benchmark::DoNotOptimize(form->grab());
        // Timing pauses for the check and teardown, so only opening and painting are measured.
        state.PauseTiming();
        if (installation.taskarions->cds_items().recordCount() != kItems)
            state.SkipWithError("the form did not fetch the order's items");
        form->close();
        // Deferred deletions pending after close are delivered now, so objects scheduled for
        // deletion are gone before the next timed opening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // A message shown in any iteration fails the whole run, since the timings would then not be of
    // the order form.
    if (boxes > 0)
        state.SkipWithError("the form showed a message instead of the order");
}
BENCHMARK(BM_OrderForm_OpenToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
