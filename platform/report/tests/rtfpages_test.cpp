/*
 * Exports prepared reports as RTF, converts the files to PDF with the office suite and reads the
 * PDF back with test helpers, to see the result as a word processor does. The parameterised suite
 * runs a 24-order report in portrait and in landscape. It checks the page count, the orientation
 * and each page's texts. The layout test checks that two stretching texts side by side stay whole,
 * and that what lies below them moves down. Both tests need the soffice and pdftotext programs.
 */
#include "reportfixture.h"

#include "platform/report/exports/exporter.h"
#include "platform/testsupport/readers.h"

#include <QRegularExpression>

using namespace tk::report;

namespace {

// One orientation for the page test. name labels the test instance.
struct RtfCase
{
    const char* name;
    bool landscape;
};

// Lets gtest name a failing case by its name instead of its bytes.
void PrintTo(const RtfCase& c, std::ostream* os) { *os << c.name; }

class RtfPages : public ReportFixture, public ::testing::WithParamInterface<RtfCase>
{
};

// A word processor opens the RTF of a 24-page report as 24 pages, each with its own texts, in the
// report's orientation.
TEST_P(RtfPages, AWordProcessorShowsEveryPageOnItsOwnPage)
{
    TK_NEED_PROGRAM("soffice");
    TK_NEED_PROGRAM("pdftotext");
    constexpr int kPages = 24;
    // Orders with no items or part lines; only the order rows are printed.
    fillOrders(kPages, 0, {});
    ReportDefinition def;
    def.page.landscape = GetParam().landscape;
    DataBand order;
    order.dataSet = "orders";
    // The row band is nearly a page tall (the page height less 60), so no two orders fit on one
    // page and 24 orders make 24 pages.
    order.row = band("order", def.page.pageHeight() - 60, {text("Order [C_codwork]", {0, 0, 60, 8})});
    def.data.push_back(order);
    // [Page] and [TotalPages] are filled in for each page, so page 5 should read "Page 5 of 24".
    def.pageFooter = band("footer", 10, {text("Page [Page] of [TotalPages]", {100, 2, 60, 6})});
    const PreparedReport report = prepare(def);
    ASSERT_EQ(report.pageCount(), kPages);

    const QString rtf = dir.filePath("orders.rtf");
    ASSERT_TRUE(exportReport(report, ExportFormat::Rtf, rtf));
    const QString pdf = tk::testing::officeConvert(rtf, "pdf", dir.path());
    ASSERT_FALSE(pdf.isEmpty()) << "the word processor could not read the file";

    const auto info = tk::testing::pdfInfo(pdf);
    EXPECT_EQ(info.value("Pages"), QString::number(kPages));
    const QSizeF size = tk::testing::pdfPageSize(pdf);
    EXPECT_EQ(size.width() > size.height(), GetParam().landscape) << info.value("Page size").toStdString();

    // pdftotext separates pages with form feeds. A trailing form feed can leave an extra empty
    // part, hence at least kPages parts rather than exactly that many.
    const QStringList pages = tk::testing::pdfText(pdf).split('\f');
    ASSERT_GE(pages.size(), kPages);
    for (int n = 1; n <= kPages; ++n) {
        const QString& page = pages[n - 1];
        // \b keeps "Order 1" from matching inside "Order 12".
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\bOrder %1\\b").arg(n)))) << "page " << n << ":\n"
                                                                                                << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of %2").arg(n).arg(kPages))) << "page " << n << ":\n"
                                                                                       << page.toStdString();
        // Exactly one order per page shows that no order spilled onto a neighbouring page.
        EXPECT_EQ(page.count(QRegularExpression("\\bOrder \\d+")), 1) << "page " << n << ":\n" << page.toStdString();
    }
}

// Two long texts side by side grow together, each whole in its own column, and what lies below them
// follows the longer.
class RtfLayout : public ReportFixture
{
};

TEST_F(RtfLayout, SideBySideGrowingTextsPrintWholeInTheirColumns)
{
    TK_NEED_PROGRAM("soffice");
    TK_NEED_PROGRAM("pdftotext");
    fillOrders(1, 0, {});
    // Builds numbered words such as alpha0 to alpha119, each unique, so the line it lands on can
    // be looked up.
    const auto words = [](const QString& stem, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << stem + QString::number(i);
        return out;
    };
    const QStringList left = words("alpha", 120), right = words("beta", 60);
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    // Both texts start at the top in 5 mm boxes and stretch. "below" starts at 8 mm and must be
    // pushed down under the taller of the two.
    order.row = band("order", 20,
                     {text(left.join(' '), {0, 0, 90, 5}, true), text(right.join(' '), {100, 0, 90, 5}, true),
                      text("below", {0, 8, 40, 5})});
    def.data.push_back(order);
    const PreparedReport report = prepare(def);

    const QString rtf = dir.filePath("columns.rtf");
    ASSERT_TRUE(exportReport(report, ExportFormat::Rtf, rtf));
    const QString pdf = tk::testing::officeConvert(rtf, "pdf", dir.path());
    ASSERT_FALSE(pdf.isEmpty()) << "the word processor could not read the file";
    const QStringList lines = tk::testing::pdfText(pdf).split('\n');
    // Gives the first line of the PDF text that holds the word, or -1 if none does. \b keeps
    // "alpha1" from matching "alpha10".
    const auto lineOf = [&](const QString& word) {
        const QRegularExpression whole("\\b" + word + "\\b");
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(whole))
                return int(i);
        return -1;
    };
    for (const QString& word : left + right)
        EXPECT_GE(lineOf(word), 0) << word.toStdString() << " is missing";
    EXPECT_EQ(lineOf("alpha0"), lineOf("beta0")) << "the columns begin on one line";
    EXPECT_GT(lineOf("below"), lineOf(left.last()));
    // left has 120 words against right's 60 in the same width, so its last word must sit lower.
    EXPECT_GT(lineOf(left.last()), lineOf(right.last())) << "the longer text ends lower";
}

// Each test instance is named after its case, for example .../Portrait and .../Landscape.
INSTANTIATE_TEST_SUITE_P(Orientations, RtfPages,
                         ::testing::Values(RtfCase{"Portrait", false}, RtfCase{"Landscape", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
