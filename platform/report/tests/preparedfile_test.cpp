#include "reportfixture.h"

#include "platform/report/preparedfile.h"
#include "platform/report/reporterror.h"

#include <QFile>

using namespace tk::report;

namespace {

class PreparedFileTest : public ReportFixture
{
};

TEST_F(PreparedFileTest, APreparedReportSavedAndOpenedIsTheSameModel)
{
    fillOrders(40, 1, {{1, 2}});
    exec("update taskarions set c_shortdescription = :p1 where c_codwork = 1", {QString("<é & ünïcode>")});

    ReportDefinition def;
    def.title = "Orders";
    DataBand order;
    order.dataSet = "orders";
    order.outlineText = "Order [C_codwork]";
    order.row = band("order", 12, {text("[C_codwork] [c_shortdescription]", {0, 0, 80, 6})});
    ReportObject box;
    box.kind = ObjectKind::Box;
    box.rect = {0, 0, 190, 6};
    box.stretch = true;
    box.frame = int(FrameLine::All);
    box.background = QColor("#ffffe1");
    order.row.objects.push_back(box);
    def.data.push_back(order);
    def.pageFooter = band("f", 8, {text("Page [Page] of [TotalPages]", {0, 0, 80, 6})});
    const PreparedReport before = prepare(def);
    ASSERT_GT(before.pageCount(), 1);

    const QString path = dir.filePath("orders.tkr");
    savePreparedReport(before, path);
    const PreparedReport after = loadPreparedReport(path);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(after.outline.size(), 40u);
    EXPECT_EQ(after.pages[0].items[0].text, "1 <é & ünïcode>");
}

TEST_F(PreparedFileTest, AFileThatIsNotAPreparedReportIsRefused)
{
    const QString path = dir.filePath("other.tkr");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a report");
    f.close();
    EXPECT_EQ(errorOf([&] { loadPreparedReport(path); }),
              ("File '" + path + "' is not a prepared report").toStdString());
    EXPECT_EQ(errorOf([&] { loadPreparedReport(dir.filePath("missing")); }).rfind("Cannot read file", 0), 0u);
}

} // namespace
