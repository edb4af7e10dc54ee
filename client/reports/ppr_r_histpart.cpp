/*
 * Builds the landscape stock-movement report. A title holds the company heading and a thin rule.
 * The DBP_r_histpart rows follow, grouped by part code, each group opening with the part
 * description and column captions and kept together, with a page count in every footer.
 */
#include "client/reports/ppr_r_histpart.h"

#include "client/reports/companyheading.h"
#include "client/reports/reportobjects.h"

namespace tk::client {

namespace {

using namespace tk::report;

// Adds an alignment to reportText. Captions and values for the two balances pass the right
// alignment so the numbers line up under their headers.
ReportObject text(const QString& t, QRectF rect, bool bold = false, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    ReportObject o = reportText(t, rect, bold);
    o.align = align;
    return o;
}

} // namespace

ReportDefinition ppR_r_histpart()
{
    ReportDefinition def;
    def.title = QStringLiteral("Supply Management");
    def.page.landscape = true;
    def.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    const double width = def.page.printableWidth();
    def.preview.maximized = true;
    def.preview.pageWidthZoom = true;
    def.preview.outlineVisible = true;
    def.preview.findEnabled = false;

    std::vector<ReportObject> title = companyHeading(width);
    ReportObject rule = reportRule(0, 30, width);
    rule.lineWidth = 0.75 * 25.4 / 72; // 0.75 point
    title.push_back(rule);
    title.push_back(reportText(QStringLiteral("Supply Management"), {0, 33, width, 9}, true, 14));
    def.reportTitle = Band{QStringLiteral("ppTitleBand1"), 47, title};
    // A 1.6-high empty header leaves a small gap at each page top.
    def.pageHeader = Band{QStringLiteral("ppHeaderBand1"), 1.6, {}};

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    DataBand movements;
    movements.dataSet = QStringLiteral("DBP_r_histpart");
    // Rows are grouped on c_codpart, so each change of part code starts a new group header.
    movements.groupField = QStringLiteral("c_codpart");
    movements.keepGroupTogether = true;
    // Each group's outline entry reads its part description.
    movements.outlineText = QStringLiteral("[c_description]");
    movements.groupHeader = Band{QStringLiteral("ppGroupHeaderBand1"),
                                 17,
                                 {text(QStringLiteral("[c_description]"), {0, 2, width, 6}, true),
                                  text(QStringLiteral("Code Part:"), {0, 11, 30, 5}, true),
                                  text(QStringLiteral("Date:"), {35, 11, 50, 5}, true),
                                  text(QStringLiteral("Quantity:"), {90, 11, 30, 5}, true),
                                  text(QStringLiteral("Balance before:"), {125, 11, 35, 5}, true, right),
                                  text(QStringLiteral("Balance After:"), {165, 11, 35, 5}, true, right)}};
    movements.row =
        Band{QStringLiteral("ppDetailBand1"),
             4,
             {text(QStringLiteral("[c_codpart]"), {0, 0, 30, 4}), text(QStringLiteral("[c_data]"), {35, 0, 50, 4}),
              text(QStringLiteral("[c_quantidade]"), {90, 0, 30, 4}),
              text(QStringLiteral("[c_saldoantes]"), {125, 0, 35, 4}, false, right),
              text(QStringLiteral("[c_saldoapos]"), {165, 0, 35, 4}, false, right),
              text(QStringLiteral("[c_tipomov]"), {width - 15, 0, 15, 4}, false, right)}};
    def.data = {movements};

    def.pageFooter = Band{QStringLiteral("ppFooterBand1"), 13, {pageOfPages(width)}};
    return def;
}

} // namespace tk::client
