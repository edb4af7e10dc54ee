/*
 * Builds the work-order report definition from bands of positioned objects. Small helpers make
 * captions, field values, growing texts, frames and check boxes, and each band function lays them
 * out in a 190-wide area. frxReport1 nests the bands through DataBands: orders hold items, and
 * each item holds service and part lines, each level with its own header, row and footer. Four
 * running sums total the service and part prices per item and per order, and the footers print
 * them through [Sum:...] expressions.
 */
#include "client/reports/frxreport1.h"

#include "client/reports/companyheading.h"
#include "client/reports/reportobjects.h"

namespace tk::client {

namespace {

using namespace tk::report;

// Background of the order's top strip and of the item summary box.
const QColor kInfoTip(255, 255, 225);
const QColor kPaleGreen(192, 220, 192);
const QString kMoney = QStringLiteral("%2.2m");
// Style name shared by the order's top-strip captions; frxReport1 registers it as bold black text.
const QString kBoxStyle = QStringLiteral("CaixaTopo");

TextFont boldArial()
{
    TextFont f;
    f.bold = true;
    return f;
}

// A caption in bold Arial 10, or in the band's box style.
ReportObject label(const QString& text, QRectF rect, const QString& style = {})
{
    ReportObject o = reportText(text, rect, true);
    o.style = style;
    // A styled caption drops its own font so the registered style decides its look. An unstyled
    // one keeps the bold font from reportText.
    o.hasFont = style.isEmpty();
    return o;
}

// A field or expression with only its text, place and format set, the format being for example
// kMoney for prices.
ReportObject value(const QString& text, QRectF rect, const QString& format = {})
{
    ReportObject o;
    o.text = text;
    o.rect = rect;
    o.format = format;
    return o;
}

// A text across the band on pale green that grows to its content.
ReportObject growing(const QString& text, QRectF rect, QColor background = kPaleGreen)
{
    ReportObject o = value(text, rect);
    o.background = background;
    o.stretch = true;
    return o;
}

// A text that grows to its content on the band's own background (a long name, a note).
ReportObject wrapped(const QString& text, QRectF rect) { return growing(text, rect, QColor()); }

// The frame of a band that grows with what it holds.
ReportObject frame(QRectF rect)
{
    // The frame stretches with the band, so a long service or part text that grows does not leave
    // the box behind.
    ReportObject o = reportBox(rect);
    o.stretch = true;
    return o;
}

// The check box is bound to a bare field name, unlike text objects, which take [field]
// expressions.
ReportObject checkBox(const QString& field, QRectF rect)
{
    ReportObject o;
    o.kind = ObjectKind::CheckBox;
    o.field = field;
    o.rect = rect;
    return o;
}

Band band(const QString& name, double height, std::vector<ReportObject> objects)
{
    return Band{name, height, std::move(objects)};
}

Band title()
{
    // The company heading spans the full 190 width; the rule below it starts at 40 and runs 150 to
    // the right edge.
    std::vector<ReportObject> objects = companyHeading(190);
    objects.push_back(reportRule(40, 14, 150));
    return band(QStringLiteral("ReportTitle1"), 25, std::move(objects));
}

Band order()
{
    // The kInfoTip strip, 8 high, sits behind the styled number, status and priority captions
    // placed at y 1.
    ReportObject top = reportBox({0, 0, 190, 8}, kInfoTip);
    // Band height 76 leaves room below the schedule box, which spans y 45 to 69. The description
    // grows from y 23 when it is long.
    return band(QStringLiteral("MasterData1"), 76,
                {top,
                 label(QStringLiteral("Taskarion Nº:"), {2, 1, 30, 6}, kBoxStyle),
                 label(QStringLiteral("[C_codwork]"), {32, 1, 25, 6}, kBoxStyle),
                 label(QStringLiteral("Status:"), {62, 1, 18, 6}, kBoxStyle),
                 label(QStringLiteral("[status]"), {80, 1, 50, 6}, kBoxStyle),
                 label(QStringLiteral("Priority:"), {135, 1, 20, 6}, kBoxStyle),
                 label(QStringLiteral("[clc_prioridade]"), {155, 1, 33, 6}, kBoxStyle),
                 label(QStringLiteral("Client:"), {0, 10, 20, 5}),
                 value(QStringLiteral("[c_nome]"), {20, 10, 170, 5}),
                 label(QStringLiteral("Description:"), {0, 17, 40, 5}),
                 growing(QStringLiteral("[C_ShortDescription]"), {0, 23, 190, 6}),
                 label(QStringLiteral("Entry Date:"), {0, 31, 25, 5}),
                 value(QStringLiteral("[C_DataReg]"), {25, 31, 45, 5}),
                 label(QStringLiteral("Technician:"), {72, 31, 25, 5}),
                 value(QStringLiteral("[tecnico]"), {97, 31, 93, 5}),
                 label(QStringLiteral("Category:"), {0, 38, 25, 5}),
                 value(QStringLiteral("[C_categoria]"), {25, 38, 165, 5}),
                 reportBox({0, 45, 190, 24}),
                 checkBox(QStringLiteral("C_Agendado"), {2, 47, 4, 4}),
                 label(QStringLiteral("Scheduled"), {7, 47, 25, 5}),
                 reportRule(2, 52, 30),
                 label(QStringLiteral("Start Date/Time:"), {2, 55, 38, 5}),
                 value(QStringLiteral("[C_StartDateTime]"), {40, 55, 50, 5}),
                 label(QStringLiteral("End Date/Time:"), {2, 62, 38, 5}),
                 value(QStringLiteral("[C_EndDateTime]"), {40, 62, 50, 5})});
}

// Headers place their caption 9 above the band's bottom and a double rule 2 above it. For
// ServicesHeader, height 16, the caption spans y 7 to 13 and the rule sits at y 14.
Band header(const QString& name, double height, const QString& caption)
{
    return band(name, height,
                {label(caption, {0, height - 9, 190, 6}), reportRule(0, height - 2, 190, RuleStyle::Double)});
}

// Item number, then description and detail, both growing on pale green when they run past one
// line.
Band item()
{
    return band(QStringLiteral("DetailData1"), 36,
                {label(QStringLiteral("Item Nº:"), {0, 1, 20, 5}), value(QStringLiteral("[Line]"), {20, 1, 20, 5}),
                 label(QStringLiteral("Description:"), {0, 8, 40, 5}),
                 growing(QStringLiteral("[c_description]"), {0, 14, 190, 6}),
                 label(QStringLiteral("Detail:"), {0, 22, 40, 5}),
                 growing(QStringLiteral("[c_information]"), {0, 28, 190, 6})});
}

// The service frame is 68 high inside a 69 band. Hours and price sit on the left and start and end
// on the right, with the total and the note below a rule at y 39.
Band service()
{
    return band(QStringLiteral("SubdetailData1"), 69,
                {frame({0, 0, 190, 68}), label(QStringLiteral("Service:"), {2, 1, 30, 5}),
                 wrapped(QStringLiteral("[C_Descricao]"), {2, 7, 186, 5}),
                 label(QStringLiteral("Charged Hours:"), {2, 14, 45, 5}),
                 value(QStringLiteral("[C_HorasCobradas]"), {47, 14, 30, 5}),
                 label(QStringLiteral("Not charged hours:"), {2, 20, 45, 5}),
                 value(QStringLiteral("[C_Horasnaocobradas]"), {47, 20, 30, 5}),
                 label(QStringLiteral("Total Hours service:"), {2, 26, 45, 5}),
                 value(QStringLiteral("[clc_horas_tot_servico]"), {47, 26, 30, 5}),
                 label(QStringLiteral("Service Price:"), {2, 32, 45, 5}),
                 value(QStringLiteral("[C_ValorCobrado]"), {47, 32, 30, 5}, kMoney),
                 // Room for a date and a time with its seconds and AM/PM in any short form.
                 label(QStringLiteral("Start Service Date/Time:"), {95, 14, 47, 5}),
                 value(QStringLiteral("[C_StartDate]"), {142, 14, 21, 5}),
                 value(QStringLiteral("[C_StartTime]"), {163, 14, 25, 5}),
                 label(QStringLiteral("End Service Date/Time :"), {95, 20, 47, 5}),
                 value(QStringLiteral("[C_EndDate]"), {142, 20, 21, 5}),
                 value(QStringLiteral("[C_EndTime]"), {163, 20, 25, 5}),
                 checkBox(QStringLiteral("C_CobradoPorHora"), {95, 27, 4, 4}),
                 label(QStringLiteral("Hourly Service:"), {100, 26, 40, 5}), reportRule(2, 39, 186),
                 label(QStringLiteral("Total Value:"), {2, 41, 45, 5}),
                 value(QStringLiteral("[clc_totalpagarservico]"), {47, 41, 40, 5}, kMoney),
                 label(QStringLiteral("Observation:"), {2, 48, 45, 5}),
                 wrapped(QStringLiteral("[C_Observacao]"), {2, 54, 186, 12})});
}

// Part line: description, amount and unit price, a double rule, then the line total clc_total that
// the part sums add up.
Band part()
{
    return band(QStringLiteral("SubdetailData2"), 35,
                {frame({0, 0, 190, 34}), label(QStringLiteral("Part/Suplie:"), {2, 1, 40, 5}),
                 wrapped(QStringLiteral("[C_Desc]"), {2, 7, 186, 5}), label(QStringLiteral("Amount:"), {2, 14, 25, 5}),
                 value(QStringLiteral("[C_qtde]"), {27, 14, 30, 5}), label(QStringLiteral("Price:"), {70, 14, 20, 5}),
                 value(QStringLiteral("[C_preco]"), {90, 14, 40, 5}, kMoney), reportRule(2, 22, 186, RuleStyle::Double),
                 label(QStringLiteral("Total:"), {2, 25, 25, 5}),
                 value(QStringLiteral("[clc_total]"), {27, 25, 40, 5}, kMoney)});
}

Band itemFooter()
{
    ReportObject caption = label(QStringLiteral("Item Summary:"), {2, 1, 60, 6});
    // Underline is set after label, which keeps its own font since no style is given, so the
    // change shows.
    caption.font.underline = true;
    return band(QStringLiteral("ItemFooter"), 29,
                {reportBox({0, 0, 190, 27}, kInfoTip), caption, label(QStringLiteral("Total Services:"), {2, 9, 45, 5}),
                 value(QStringLiteral("[Sum:ItemServices]"), {47, 9, 40, 5}, kMoney),
                 label(QStringLiteral("Total Parts/Suplies:"), {2, 16, 45, 5}),
                 value(QStringLiteral("[Sum:ItemParts]"), {47, 16, 40, 5}, kMoney)});
}

// The order footer adds the two order sums for its grand total.
Band orderFooter()
{
    return band(QStringLiteral("OrderFooter"), 34,
                {label(QStringLiteral("Work order Summary:"), {0, 1, 80, 6}), reportRule(0, 8, 190, RuleStyle::Double),
                 label(QStringLiteral("Services:"), {100, 10, 40, 5}),
                 value(QStringLiteral("[Sum:OrderServices]"), {140, 10, 50, 5}, kMoney),
                 label(QStringLiteral("Part/Suplie:"), {100, 16, 40, 5}),
                 value(QStringLiteral("[Sum:OrderParts]"), {140, 16, 50, 5}, kMoney), reportRule(100, 23, 90),
                 label(QStringLiteral("Total:"), {100, 25, 40, 5}),
                 value(QStringLiteral("[Sum:OrderServices + Sum:OrderParts]"), {140, 25, 50, 5}, kMoney)});
}

} // namespace

ReportDefinition frxReport1()
{
    ReportDefinition def;
    def.title = QStringLiteral("Work orders");
    // Registers the style that labels made with kBoxStyle look up.
    def.styles.insert(kBoxStyle, Style{boldArial(), Qt::black, {}});
    def.reportTitle = title();

    DataBand services;
    services.dataSet = QStringLiteral("qry_r_workservices");
    services.header = header(QStringLiteral("ServicesHeader"), 16, QStringLiteral("Added Services for current item:"));
    services.row = service();

    DataBand parts;
    parts.dataSet = QStringLiteral("qry_r_suplies");
    parts.header = header(QStringLiteral("PartsHeader"), 17, QStringLiteral("Added Parts/Suplies to current item:"));
    parts.row = part();

    DataBand items;
    items.dataSet = QStringLiteral("qry_r_items");
    items.header = header(QStringLiteral("ItemsHeader"), 11, QStringLiteral("Work order Items:"));
    items.row = item();
    items.rowFooter = itemFooter();
    // Services and parts are both detail lists of each item row.
    items.details = {services, parts};

    DataBand orders;
    // The order level reads frxDBDts_r_taskarions; its nested items, services and parts come from
    // the three queries named above.
    orders.dataSet = QStringLiteral("frxDBDts_r_taskarions");
    orders.row = order();
    orders.rowFooter = orderFooter();
    orders.details = {items};
    def.data = {orders};

    // Each sum names the total, the dataset whose rows it adds, the field added and the footer
    // band it is paired with. The item sums go with ItemFooter and the order sums with
    // OrderFooter, so one field yields both a per-item and a per-order total.
    const QString services_ = QStringLiteral("qry_r_workservices"), parts_ = QStringLiteral("qry_r_suplies");
    def.sums = {{QStringLiteral("ItemServices"), services_, QStringLiteral("clc_totalpagarservico"),
                 QStringLiteral("ItemFooter")},
                {QStringLiteral("ItemParts"), parts_, QStringLiteral("clc_total"), QStringLiteral("ItemFooter")},
                {QStringLiteral("OrderServices"), services_, QStringLiteral("clc_totalpagarservico"),
                 QStringLiteral("OrderFooter")},
                {QStringLiteral("OrderParts"), parts_, QStringLiteral("clc_total"), QStringLiteral("OrderFooter")}};
    return def;
}

} // namespace tk::client
