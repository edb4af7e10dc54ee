/*
 * Builds the client report definition. A title band holds the company heading and a centred
 * caption. Each DBP_clientes row then gets one detail band listing the client's fields, notes and
 * a work-order heading, followed by a nested qry_Order_by_client band with one line per work
 * order. Widths come from the page's printable width after margins, and every page ends with a
 * rule, a name and a page count.
 */
#include "client/reports/ppr_clientes.h"

#include "client/reports/companyheading.h"
#include "client/reports/reportobjects.h"

namespace tk::client {

namespace {

using namespace tk::report;

// The client's details, one caption and its field a line, in the order printed.
constexpr std::pair<const char*, const char*> kDetails[] = {
    {"Client Code:", "C_CodCli"},  {"Name:", "C_Nome"},    {"First Name:", "C_FirstName"}, {"Last Name:", "C_LastName"},
    {"Street:", "C_Street"},       {"State:", "C_estado"}, {"Zip Code:", "C_zipcode"},     {"Phone:", "c_phone1"},
    {"Extension:", "C_extension"}, {"Fax:", "c_fax"},      {"Phone 2:", "c_phone2"},       {"Phone 3:", "c_phone3"},
    {"Country:", "lkp_pais"},      {"Email:", "c_email"},  {"City:", "C_Cidade"}};

Band clientDetails(double width)
{
    std::vector<ReportObject> objects;
    objects.push_back(reportBox({0, 0, width, 9}));
    objects.push_back(reportText(QStringLiteral("Client Details"), {2, 2, width - 4, 6}, true, 12));
    // Each detail line is 5.5 below the last. From top 12 the fifteen lines end at 12 + 15 × 5.5 =
    // 94.5, and the notes captions start 3 lower.
    constexpr double kLine = 5.5;
    double top = 12;
    for (const auto& [caption, field] : kDetails) {
        objects.push_back(reportText(QString::fromLatin1(caption), {0, top, 35, 5}, true));
        // The value column starts at 40, 5 past the 35-wide caption, and runs to the band's width.
        objects.push_back(reportText(QStringLiteral("[%1]").arg(QLatin1String(field)), {40, top, width - 40, 5}));
        top += kLine;
    }
    const double half = width / 2;
    objects.push_back(reportText(QStringLiteral("Tech notes:"), {0, top + 3, half - 4, 5}, true));
    objects.push_back(reportText(QStringLiteral("General notes:"), {half, top + 3, half, 5}, true));
    // Tech notes take the left half less a 4 gap and general notes the right half; both stretch so
    // long notes grow the band.
    ReportObject tech = reportText(QStringLiteral("[c_technotes]"), {0, top + 9, half - 4, 5});
    tech.stretch = true;
    ReportObject general = reportText(QStringLiteral("[c_generalnotes]"), {half, top + 9, half, 5});
    general.stretch = true;
    objects.push_back(tech);
    objects.push_back(general);
    // The work orders' title and column labels close the client's details, so that a client
    // without work orders shows them over no lines.
    const double orders = 120;
    // The fixed 120 puts the work-orders title at y 124 and the column labels at 133 to 138,
    // inside the band's 140 height.
    objects.push_back(reportText(QStringLiteral("Client Work Orders"), {0, orders + 4, width, 6}, true, 12));
    objects.push_back(reportText(QStringLiteral("Work Order No:"), {0, orders + 13, 35, 5}, true));
    objects.push_back(reportText(QStringLiteral("Record date:"), {40, orders + 13, 60, 5}, true));
    return Band{QStringLiteral("ppDetailBand1"), 140, objects};
}

} // namespace

ReportDefinition ppR_Clientes()
{
    ReportDefinition def;
    def.title = QStringLiteral("Client Report");
    def.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    // printableWidth is read after the margins are set, so every width below already leaves 6.35
    // on each side.
    const double width = def.page.printableWidth();
    def.preview.maximized = true;
    def.preview.pageWidthZoom = true;
    def.preview.outlineVisible = true;
    def.preview.findEnabled = true;

    std::vector<ReportObject> title = companyHeading(width);
    title.push_back(reportRule(0, 30, width));
    ReportObject caption = reportText(QStringLiteral("Client Report"), {0, 36, width, 9}, true, 16);
    caption.align = Qt::AlignHCenter | Qt::AlignTop;
    title.push_back(caption);
    ReportObject underline = reportRule(0, 47, width, RuleStyle::Double);
    underline.lineWidth = 0.3;
    title.push_back(underline);
    def.reportTitle = Band{QStringLiteral("ppTitleBand1"), 60, title};
    // An empty 15-high page header keeps that space at the top of every page.
    def.pageHeader = Band{QStringLiteral("ppHeaderBand1"), 15, {}};

    DataBand orders;
    orders.dataSet = QStringLiteral("qry_Order_by_client");
    ReportObject date = reportText(QStringLiteral("[c_Datareg]"), {40, 0, 60, 5});
    date.format = QStringLiteral("M/d/yy h:mm:ss AP");
    orders.row =
        Band{QStringLiteral("ppDetailBand2"), 5, {reportText(QStringLiteral("[C_codwork]"), {0, 0, 35, 5}), date}};
    // A zero-high summary closes the order list without printing anything.
    orders.summary = Band{QStringLiteral("ppSummaryBand1"), 0, {}};

    DataBand clients;
    clients.dataSet = QStringLiteral("DBP_clientes");
    clients.row = clientDetails(width);
    clients.details = {orders};
    def.data = {clients};

    def.pageFooter = Band{
        QStringLiteral("ppFooterBand1"),
        13,
        {reportRule(0, 1, width), reportText(QStringLiteral("Taskarion"), {0, 4, 60, 5}, true), pageOfPages(width)}};
    return def;
}

} // namespace tk::client
