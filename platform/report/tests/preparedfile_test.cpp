#include "preparedfiles.h"
#include "reportfixture.h"

#include "platform/report/preparedfile.h"
#include "platform/report/reporterror.h"

#include <QFile>
#include <QFileInfo>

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

TEST_F(PreparedFileTest, TheNumbersAndDatesTextsShowAreKept)
{
    PreparedReport before = preparedfiles::onePage("$1,234.50");
    before.pages[0].items[0].value = tk::values::ShownValue::number(1234.5, 2, true, "$");
    PageItem date = before.pages[0].items[0];
    date.text = "12/14/2026";
    date.value = tk::values::ShownValue::date(tk::values::ShownValue::Kind::Date, 46370);
    before.pages[0].items.push_back(date);
    const QString path = dir.filePath("values.tkr");
    savePreparedReport(before, path);
    const PreparedReport after = loadPreparedReport(path);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(after.pages[0].items[0].value.currency, "$");
    EXPECT_EQ(after.pages[0].items[2].value.kind, tk::values::ShownValue::Kind::Date);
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

class HeaderValidGarbage : public PreparedFileTest, public ::testing::WithParamInterface<preparedfiles::GarbageCase>
{
};

TEST_P(HeaderValidGarbage, IsRefusedWithTheMessageOfAnyOtherFile)
{
    const QString saved = dir.filePath("saved.tkr");
    const QByteArray valid = preparedfiles::savedBytes(preparedfiles::onePage(), saved);
    ASSERT_TRUE(loadPreparedReport(saved) == preparedfiles::onePage()) << "the file it is made from opens";
    const QString path = dir.filePath("garbage.tkr");
    preparedfiles::writeFile(path, preparedfiles::changed(valid, [](QCborMap&) {}));
    ASSERT_TRUE(loadPreparedReport(path) == preparedfiles::onePage()) << "and so does it written back unchanged";

    preparedfiles::writeFile(path, GetParam().make(valid));
    EXPECT_EQ(errorOf([&] { loadPreparedReport(path); }),
              ("File '" + path + "' is not a prepared report").toStdString());
}

INSTANTIATE_TEST_SUITE_P(, HeaderValidGarbage, ::testing::ValuesIn(preparedfiles::headerValidGarbage()),
                         [](const auto& info) { return std::string(info.param.name); });

// A report whose one page holds more than a page can: refused once its header is read, so that the
// text it claims is never read into memory.
TEST_F(PreparedFileTest, AFileLargerThanAnyOfItsPageCountIsRefused)
{
    const QString path = dir.filePath("large.tkr");
    preparedfiles::writeWithLongText(path, 1000);
    ASSERT_EQ(loadPreparedReport(path).pages.at(0).items.at(0).text.size(), 1000) << "a long text as such opens";

    preparedfiles::writeWithLongText(path, preparedReportSizeLimit(1));
    ASSERT_GT(QFileInfo(path).size(), preparedReportSizeLimit(1));
    EXPECT_EQ(errorOf([&] { loadPreparedReport(path); }),
              ("File '" + path + "' is not a prepared report").toStdString());
}

} // namespace
