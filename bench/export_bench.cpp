// Exporting the list of 100,000 work orders, each writer beside its yardstick in one run: the
// workbook against libxlsxwriter alone writing the same cells, HTML, XML and text against a plain
// buffered write of the bytes the writer produced.
#include "workorders.h"

#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/export/exporttable.h"
#include "platform/export/exportwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <variant>
#include <vector>
#include <xlsxwriter.h>

namespace {

using namespace tk::exporting;

// The work-order list as its grid shows it, read from a database filled like a busy installation.
const Table& workOrderList()
{
    // Built once, on the first call, and shared by every benchmark; the temporary folder and
    // session go away afterwards, since the table holds its own copies of the values.
    static const Table table = [] {
        QTemporaryDir dir;
        tk::db::SessionSettings s;
        s.databaseFile = dir.filePath("bench.db");
        s.createIfMissing = true;
        s.forcedFlush = false;
        tk::db::Session db(s);
        // Only the columns the list reads, with clientes alongside for the join.
        db.execute("create table clientes (C_CodCli integer primary key, C_Nome varchar(50), c_excluido boolean);"
                   "create table taskarions (C_CodWork integer primary key, C_DataReg timestamp, C_CodCli integer,"
                   " C_ShortDescription varchar(250), C_Categoria integer, C_Status integer, C_prioridade integer,"
                   " C_excluido boolean)");
        benchdata::fillWorkOrders(db);

        // Status codes index this list, and value() gives an empty string when out of range, so
        // status 0 and any code past 5 show blank.
        const QStringList statuses{"", "Open", "Waiting", "Closed", "Cancelled", "Billed"};
        const QStringList priorities{"Low", "Medium", "Hight"};
        Table t;
        // Caption and field pairs; the six columns match the six cells of each row below.
        t.columns = {{"Taskarion", "C_CodWork"}, {"Registered", "C_DataReg"},
                     {"Client", "C_Nome"},       {"Description", "C_ShortDescription"},
                     {"Status", "C_Status"},     {"Priority", "C_prioridade"}};
        tk::db::Query q(db);
        q.setSql("select wk.C_CodWork, wk.C_DataReg, cli.C_Nome, wk.C_ShortDescription, wk.C_Status, wk.C_prioridade "
                 "from taskarions wk left join clientes cli on wk.c_codcli = cli.c_codcli order by wk.c_codwork");
        for (q.open(); !q.eof(); q.next()) {
            const int status = q.value(4).toInt(), priority = q.value(5).toInt();
            // Each cell keeps the text the grid shows and the raw value behind it; the date text
            // puts the day first and the minutes last.
            t.rows.append({{q.value(0).toString(), q.value(0)},
                           {q.value(1).toDateTime().toString("dd/MM/yyyy hh:mm"), q.value(1)},
                           {q.value(2).toString(), q.value(2)},
                           {q.value(3).toString(), q.value(3)},
                           {statuses.value(status), status},
                           {priorities.value(priority), priority}});
        }
        return t;
    }();
    return table;
}

void exportList(benchmark::State& state, ExportFormat format)
{
    // Called before the loop, so building the table on first use is not timed.
    const Table& table = workOrderList();
    QTemporaryDir dir;
    const QString file = dir.filePath("orders." + exportExtension(format));
    // Each iteration writes the whole file again at the same path.
    for (auto _ : state)
        writeExport(table, format, file);
    state.counters["rows"] = double(table.rows.size());
    // Size of the file left by the last iteration.
    state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
}

// The bytes the writer produces, written in one go to a plain file.
void plainWrite(benchmark::State& state, ExportFormat format)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orders." + exportExtension(format));
    // One untimed export gives the exact bytes to copy.
    writeExport(workOrderList(), format, file);
    QFile written(file);
    written.open(QIODevice::ReadOnly);
    // Read back once, so the timed loop only writes.
    const QByteArray bytes = written.readAll();
    const QString copy = dir.filePath("copy");
    for (auto _ : state) {
        QFile out(copy);
        // Truncate makes each pass write the full file from empty, as the export does.
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        out.close();
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

// libxlsxwriter alone, given the cells already as the numbers and UTF-8 strings the writer puts in.
void libxlsxwriterAlone(benchmark::State& state)
{
    using Value = std::variant<double, std::string>;
    // Cells are converted to numbers and UTF-8 strings before the loop, so only libxlsxwriter's
    // work is timed.
    std::vector<std::vector<Value>> cells;
    const Table& table = workOrderList();
    std::vector<Value> header;
    for (const Column& c : table.columns)
        header.emplace_back(c.caption.toStdString());
    cells.push_back(header);
    for (const auto& row : table.rows) {
        std::vector<Value> line;
        for (int c = 0; c < row.size(); ++c)
            line.emplace_back(c == 0 ? Value(row[c].value.toDouble()) : Value(row[c].text.toStdString()));
        cells.push_back(std::move(line));
    }
    QTemporaryDir dir;
    const std::string file = dir.filePath("orders.xlsx").toStdString();
    for (auto _ : state) {
        // A new workbook per iteration; workbook_close writes the file and frees the workbook.
        lxw_workbook* workbook = workbook_new(file.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        // Row 0 holds the captions, and data rows follow from row 1.
        for (size_t r = 0; r < cells.size(); ++r)
            for (size_t c = 0; c < cells[r].size(); ++c) {
                if (const double* n = std::get_if<double>(&cells[r][c]))
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), *n, nullptr);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                           std::get<std::string>(cells[r][c]).c_str(), nullptr);
            }
        workbook_close(workbook);
    }
}

// BENCHMARK_CAPTURE passes the format; Name then replaces the generated name, so each export reads
// as ours or floor beside its yardstick.
BENCHMARK_CAPTURE(exportList, Xlsx, ExportFormat::Excel)->Name("pair/export_xlsx/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(libxlsxwriterAlone)->Name("pair/export_xlsx/floor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportList, Html, ExportFormat::Html)->Name("pair/export_html/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainWrite, Html, ExportFormat::Html)->Name("pair/export_html/floor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportList, Xml, ExportFormat::Xml)->Name("pair/export_xml/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainWrite, Xml, ExportFormat::Xml)->Name("pair/export_xml/floor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportList, Text, ExportFormat::Text)->Name("pair/export_text/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainWrite, Text, ExportFormat::Text)->Name("pair/export_text/floor")->Unit(benchmark::kMillisecond);

} // namespace
