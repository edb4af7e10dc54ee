// The report layer on 1,000 work orders of 2 items with 2 service and 2 part lines each: preparing
// the pages, the PDF against QPdfWriter drawing the same primitives with no layout, and the
// preview's first page.
#include "platform/dataset/clientdataset.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/provider/provider.h"
#include "platform/provider/providerset.h"
#include "platform/report/engine.h"
#include "platform/report/exports/exporter.h"
#include "platform/report/widgets/previewdialog.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tk;
using namespace tk::report;

namespace {

// Queries are kept as unique_ptr in a vector, so the references handed to the provider stay valid
// as more queries are added and the vector grows.
struct Data
{
    QTemporaryDir dir;
    std::unique_ptr<db::Session> session;
    std::vector<std::unique_ptr<db::Query>> queries;
    std::unique_ptr<dataset::Provider> provider;
    dataset::ProviderSet providers;
    dataset::ClientDataSet orders;

    db::Query& query(const QString& sql)
    {
        queries.push_back(std::make_unique<db::Query>(*session));
        queries.back()->setSql(sql);
        return *queries.back();
    }

    // The script makes 1,000 orders, 2 items per order (2,000 items) and 2 lines per item (4,000
    // lines). Line s has value s * 2.5, so 2.5 or 5.0.
    Data()
    {
        db::SessionSettings s;
        s.databaseFile = dir.filePath("bench.db");
        s.createIfMissing = true;
        s.forcedFlush = false;
        session = std::make_unique<db::Session>(s);
        session->execute(
            "create table taskarions (C_CodWork integer primary key, C_ShortDescription varchar(250));"
            "create table items (C_CodOrder integer, C_SeqItem integer, C_Description varchar(250));"
            "create table lines (C_CodOrder integer, C_SeqItem integer, C_Seq integer, C_Desc varchar(250),"
            " C_Value float);"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
            "insert into taskarions select i, 'Work order number ' || i from n;"
            "insert into items select c_codwork, s, 'Item ' || s from taskarions, (select 1 s union select 2);"
            "insert into lines select c_codorder, c_seqitem, s, 'Line ' || s, s * 2.5 from items, "
            "(select 1 s union select 2);");
        // Orders feed qry_items, and each item feeds qry_services and qry_parts. Both detail
        // queries select the same lines rows, so each item shows its 2 lines twice, once as
        // services and once as parts.
        provider = std::make_unique<dataset::Provider>("orders", query("select * from taskarions order by c_codwork"));
        db::Query& items = query("select * from items where c_codorder=:C_CodWork order by c_seqitem");
        auto& itemLink = provider->addDetail("qry_items", items);
        itemLink.addDetail("qry_services",
                           query("select * from lines where c_codorder=:c_codorder and c_seqitem=:c_seqitem"));
        itemLink.addDetail("qry_parts",
                           query("select * from lines where c_codorder=:c_codorder and c_seqitem=:c_seqitem"));
        providers.add(*provider);
        orders.setProvider(&providers, "orders");
        orders.open();
    }
};

// An empty format is the default for text that is printed without a display format.
ReportObject text(const QString& t, QRectF r, const QString& format = {})
{
    ReportObject o;
    o.text = t;
    o.rect = r;
    o.format = format;
    return o;
}

Band band(const QString& name, double h, std::vector<ReportObject> objects)
{
    return Band{name, h, std::move(objects)};
}

// Bands nest as orders, then items, then services and parts. The "item" sum adds qry_services
// C_Value into itemFooter, and the "order" sum adds qry_parts C_Value into orderFooter.
ReportDefinition definition()
{
    ReportDefinition def;
    def.reportTitle = band("title", 25, {text("Work orders", {0, 0, 190, 10})});
    DataBand services;
    services.dataSet = "qry_services";
    services.row =
        band("service", 12, {text("Service: [C_Desc]", {0, 0, 90, 5}), text("[C_Value]", {100, 0, 40, 5}, "%2.2m")});
    DataBand parts;
    parts.dataSet = "qry_parts";
    parts.row = band("part", 10, {text("Part: [C_Desc]", {0, 0, 90, 5}), text("[C_Value]", {100, 0, 40, 5}, "%2.2m")});
    DataBand items;
    items.dataSet = "qry_items";
    items.row = band("item", 12, {text("Item Nº: [Line]", {0, 0, 40, 5}), text("[C_Description]", {40, 0, 150, 5})});
    items.rowFooter = band("itemFooter", 10, {text("Total: [Sum:item]", {0, 0, 90, 5}, "%2.2m")});
    items.details = {services, parts};
    DataBand orders;
    orders.dataSet = "orders";
    orders.row = band("order", 20,
                      {text("Taskarion Nº: [C_CodWork]", {0, 0, 90, 6}), text("[C_ShortDescription]", {0, 8, 190, 6})});
    orders.rowFooter = band("orderFooter", 10, {text("Order total: [Sum:order]", {0, 0, 90, 5}, "%2.2m")});
    orders.details = {items};
    def.data = {orders};
    def.sums = {{"item", "qry_services", "C_Value", "itemFooter"}, {"order", "qry_parts", "C_Value", "orderFooter"}};
    def.pageFooter = band("footer", 10, {text("Page [Page] of [TotalPages]", {100, 2, 90, 5})});
    return def;
}

// The data is built on first use and shared by every benchmark in this file.
Data& data()
{
    static Data d;
    return d;
}

const PreparedReport& prepared()
{
    // The report is prepared once and reused, so the export and preview timings leave preparing
    // out.
    static const PreparedReport r = ReportEngine(definition(), {{"orders", &data().orders}}).prepare();
    return r;
}

void BM_PrepareReport(benchmark::State& state)
{
    const ReportDefinition def = definition();
    data(); // the database and its rows are not what is measured
    for (auto _ : state) {
        PreparedReport r = ReportEngine(def, {{"orders", &data().orders}}).prepare();
        benchmark::DoNotOptimize(r.pages.size());
        // The counter is overwritten on each pass; the last page count is what gets reported.
        state.counters["pages"] = double(r.pageCount());
    }
}
BENCHMARK(BM_PrepareReport)->Unit(benchmark::kMillisecond);

void BM_ExportPdf(benchmark::State& state)
{
    // The same file is rewritten on each iteration.
    const QString path = data().dir.filePath("report.pdf");
    prepared();
    for (auto _ : state)
        exportReport(prepared(), ExportFormat::Pdf, path);
}
BENCHMARK(BM_ExportPdf)->Name("pair/report_pdf/ours")->Unit(benchmark::kMillisecond);

// The same primitives drawn straight with QPainter, no text layout of ours: the floor for the PDF.
void BM_PdfWriterAlone(benchmark::State& state)
{
    const QString path = data().dir.filePath("plain.pdf");
    prepared();
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins({});
        QPainter p(&writer);
        // This scales from millimetres to device dots as resolution / 25.4; at 1200 dpi that is
        // about 47.24 dots per millimetre.
        p.scale(writer.resolution() / 25.4, writer.resolution() / 25.4);
        // A new QPdfWriter already has a page open, so newPage is called only before the second
        // and later pages.
        bool first = true;
        for (const Page& page : prepared().pages) {
            if (!first)
                writer.newPage();
            first = false;
            for (const PageItem& item : page.items) {
                // The point size is cut to an int, so a fractional size is drawn slightly smaller.
                p.setFont(QFont(item.font.family, int(item.font.pointSize)));
                p.drawText(item.rect, int(item.align), item.text);
            }
        }
    }
}
BENCHMARK(BM_PdfWriterAlone)->Name("pair/report_pdf/floor")->Unit(benchmark::kMillisecond);

void BM_PreviewFirstPage(benchmark::State& state)
{
    prepared();
    for (auto _ : state) {
        // Each iteration builds and shows a new dialog, and grab renders it, so the time includes
        // creating the window.
        PreviewDialog dialog(prepared());
        dialog.show();
        benchmark::DoNotOptimize(dialog.grab().size());
    }
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond);

} // namespace
