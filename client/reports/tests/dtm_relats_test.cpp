/*
 * Tests the work-order report that Tdtm_relats prepares: the hours and totals of service and part
 * lines, the item and order summaries, the priority names, which orders each selection prints, the
 * company in the title, and printing the window's current order with its preview exports. Each
 * print first reselects the report's dataset through Tdtm_relats::Reselect around a selection
 * call, then prepares the report from what was selected.
 */
#include "client/reports/tests/orderreportfixture.h"

#include <QProcess>

using tk::client::Tdtm_relats;
using tk::report::ExportFormat;
using tk::report::PreparedReport;

namespace {

class OrderReport : public OrderReportFixture
{
protected:
    // Selecting by number finds an order even when it is deleted; a number with no order gives a
    // report without orders.
    PreparedReport printNumber(int order)
    {
        Tdtm_relats::Reselect(relats->cds_r_taskarions(), [&] { relats->Selecionar_rel_Taskarion(order); });
        return relats->PrepareOrderReport();
    }
    PreparedReport printAll()
    {
        // Selects every order that is not deleted.
        Tdtm_relats::Reselect(relats->cds_r_taskarions(), [&] { relats->Imprimir_ordens_todas(); });
        return relats->PrepareOrderReport();
    }
};

struct ServiceCase
{
    const char* name;
    // Hours charged, hours not charged and the service's price, in the order addService takes
    // them.
    double charged, notCharged, price;
    bool hourly;
    // The expected printed hours, and the value before money formatting.
    const char* hours;
    const char* value;
};

void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }

class ServiceLine : public OrderReport, public ::testing::WithParamInterface<ServiceCase>
{
};

TEST_P(ServiceLine, PrintsItsHoursAndValue)
{
    const ServiceCase& c = GetParam();
    addOrder(1);
    addItem(1, 1);
    addService(1, 1, 1, c.charged, c.notCharged, c.price, c.hourly);
    const PreparedReport report = printNumber(1);
    EXPECT_EQ(after(report, "Total Hours service:"), QStringList{c.hours});
    EXPECT_EQ(after(report, "Total Value:"), QStringList{money(c.value)});
    EXPECT_EQ(after(report, "Service Price:"), QStringList{money("10.00")});
}

// Hourly: 5 charged minus 2 not charged leaves 3 hours at 10, which is 30.00. When the uncharged
// hours are more, 2 - 5 prints as 0 hours and 0.00, not as a negative. Not hourly: the hours still
// print as 3, but the value is the price, 10.00.
INSTANTIATE_TEST_SUITE_P(Lines, ServiceLine,
                         ::testing::Values(ServiceCase{"HourlyChargesTheHoursLeft", 5, 2, 10, true, "3", "30.00"},
                                           ServiceCase{"MoreUnchargedThanChargedIsNoHours", 2, 5, 10, true, "0",
                                                       "0.00"},
                                           ServiceCase{"NotHourlyChargesThePrice", 5, 2, 10, false, "3", "10.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderReport, PartLineTotalIsAmountTimesPrice)
{
    addOrder(1);
    addItem(1, 1);
    // 3 parts at 2.5 each make 7.50.
    addPart(1, 1, 1, 3, 2.5);
    const PreparedReport report = printNumber(1);
    EXPECT_EQ(after(report, "Amount:"), QStringList{"3"});
    // The part line's total, then the order's.
    EXPECT_EQ(after(report, "Total:"), (QStringList{money("7.50"), money("7.50")}));
}

TEST_F(OrderReport, SummariesCoverOneItemAndOneOrder)
{
    for (int order : {1, 2}) {
        addOrder(order);
        // Order 1 gets items 1 and 2, and order 2 gets item 1. Each item has 3 hourly hours at 10
        // (30.00) and 3 parts at 2.5 (7.50).
        for (int item = 1; item <= (order == 1 ? 2 : 1); ++item) {
            addItem(order, item);
            addService(order, item, 1, 3, 0, 10, true);
            addPart(order, item, 1, 3, 2.5);
        }
    }
    const PreparedReport report = printAll();
    EXPECT_EQ(after(report, "Item Nº:"), (QStringList{"1", "2", "1"}));
    // One item summary per item, three in all.
    EXPECT_EQ(after(report, "Total Services:"), (QStringList{money("30.00"), money("30.00"), money("30.00")}));
    EXPECT_EQ(after(report, "Total Parts/Suplies:"), (QStringList{money("7.50"), money("7.50"), money("7.50")}));
    // The order summaries: order 1 has two items, so 60.00; order 2 has 30.00.
    EXPECT_EQ(after(report, "Services:"), (QStringList{money("60.00"), money("30.00")}));
    // Totals come in document order: each part line's 7.50, then the order's sum. For order 1 that
    // is 60.00 + 15.00 = 75.00, and for order 2 it is 30.00 + 7.50 = 37.50.
    EXPECT_EQ(after(report, "Total:"),
              (QStringList{money("7.50"), money("7.50"), money("75.00"), money("7.50"), money("37.50")}));
    // The parts total of each order, 15.00 and 7.50, must each appear exactly once among these
    // values.
    const QStringList partCaptions = after(report, "Part/Suplie:");
    EXPECT_EQ(partCaptions.count(money("15.00")), 1);
    EXPECT_EQ(partCaptions.count(money("7.50")), 1);
}

TEST_F(OrderReport, PrintsThePriorityByName)
{
    // Codes 0, 1 and 2 print Low, Medium and High. A null prints Low, and 5, which has no name,
    // prints empty.
    const QStringList priorities{"0", "1", "2", "null", "5"};
    for (int i = 0; i < priorities.size(); ++i)
        addOrder(Order{i + 1, "2024-03-05 08:00:00.000", priorities[i]});
    EXPECT_EQ(after(printAll(), "Priority:"), (QStringList{"Low", "Medium", "High", "Low", ""}));
}

TEST_F(OrderReport, ByNumberPrintsADeletedOrderButAllDoesNot)
{
    addOrder(1);
    // Order 2 is stored as deleted.
    addOrder(Order{2, "2024-03-05 08:00:00.000", "0", true});
    EXPECT_EQ(after(printNumber(2), "Taskarion Nº:"), QStringList{"2"});
    EXPECT_EQ(after(printAll(), "Taskarion Nº:"), QStringList{"1"});
    // A number with no order prints no order at all.
    EXPECT_EQ(after(printNumber(99), "Taskarion Nº:"), QStringList{});
}

TEST_F(OrderReport, TheTitleShowsTheCompanyActiveAtEachPrint)
{
    addOrder(1);
    // No company exists yet, so the title lacks the first company's name.
    EXPECT_FALSE(texts(printNumber(1)).contains("Velmora"));
    addCompany(1, "Velmora", true);
    addCompany(2, "Northwind", false);
    EXPECT_TRUE(texts(printNumber(1)).contains("Velmora"));
    // Switching the active company changes the next print's title; the earlier name must not
    // remain.
    geral->Ativar_empresa_selecionada(2);
    const QStringList next = texts(printNumber(1));
    EXPECT_TRUE(next.contains("Northwind"));
    EXPECT_FALSE(next.contains("Velmora"));
}

TEST_F(OrderReport, PrintCurrentOrderPreviewsTheListsCurrentOrderEachTime)
{
    addOrder(1);
    addOrder(2);
    createWindow();
    window->commands().reports().PrintCurrentOrder();
    // Moving the list's dataset to the next row changes which order the next print takes.
    taskarions->Cds_Taskarions().next();
    window->commands().reports().PrintCurrentOrder();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(after(previews[0], "Taskarion Nº:"), QStringList{"1"});
    EXPECT_EQ(after(previews[1], "Taskarion Nº:"), QStringList{"2"});
    // The work-order preview offers the twelve formats of orderReportExports, which has no
    // ExportFormat::Lotus.
    EXPECT_EQ(previewExports[0].size(), 12u);
    EXPECT_EQ(std::count(previewExports[0].begin(), previewExports[0].end(), ExportFormat::Lotus), 0);
}

TEST_F(OrderReport, ThePreviewsPdfHoldsTheSummary)
{
    addOrder(1);
    createWindow();
    QTemporaryDir out;
    const QString pdf = out.filePath("order.pdf");
    onPreview = [&](tk::report::PreviewDialog& preview) {
        // The first seam always returns the path in pdf.
        preview.setSeams({[&](const QString&, const QString&, bool) { return pdf; }, {}, {}, {}});
        preview.exportTo(ExportFormat::Pdf);
    };
    window->commands().reports().PrintCurrentOrder();
    QProcess pdftotext;
    // pdftotext -layout writes the PDF's text to standard output; the test needs the tool
    // installed and waits up to 30 seconds.
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Work order Summary:")) << text.toStdString();
    EXPECT_TRUE(text.contains("Order 1")) << text.toStdString();
}

} // namespace
