/*
 * Tests that prepared reports survive saving and loading, and that the loader refuses every file
 * it should. A full report, and one carrying formatted values, must load equal to what was saved.
 * Files that are not reports, that only look like one, or whose texts or pictures exceed the
 * limits must all be refused with one and the same message. The preparedfiles helpers build those
 * files, and withPictures builds reports whose pictures are shared or differ, to check that a
 * picture is decoded once and that decoding stays within a pixel budget.
 */
#include "preparedfiles.h"
#include "reportfixture.h"

#include "platform/report/pagepainter.h"
#include "platform/report/preparedfile.h"
#include "platform/report/preparedfilereader.h"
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
    // Forty orders with 12 mm rows fill more than one page and give forty outline entries.
    fillOrders(40, 1, {{1, 2}});
    // Non-ASCII letters and markup characters must come back unchanged.
    exec("update taskarions set c_shortdescription = :p1 where c_codwork = 1", {QString("<é & ünïcode>")});

    ReportDefinition def;
    def.title = "Orders";
    DataBand order;
    order.dataSet = "orders";
    order.outlineText = "Order [C_codwork]";
    order.row = band("order", 12, {text("[C_codwork] [c_shortdescription]", {0, 0, 80, 6})});
    // A framed, stretching box with a background adds a second object to each row.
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
    // Item 0 is the first row's text: the order code and the description joined by a space.
    EXPECT_EQ(after.pages[0].items[0].text, "1 <é & ünïcode>");
}

TEST_F(PreparedFileTest, TheNumbersAndDatesTextsShowAreKept)
{
    PreparedReport before = preparedfiles::onePage("$1,234.50");
    // The first item now carries its shown value, 1234.5 with 2 decimals and the currency "$",
    // next to its text.
    before.pages[0].items[0].value = tk::values::ShownValue::number(1234.5, 2, true, "$");
    PageItem date = before.pages[0].items[0];
    date.text = "12/14/2026";
    date.value = tk::values::ShownValue::date(tk::values::ShownValue::Kind::Date, 46370);
    // The date item is appended after onePage's text and picture, so it is item 2.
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
    // rfind with position 0 checks that the message starts with this prefix.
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
    // Decoding and encoding again without a change must still load. Each case below then differs
    // from a file that loads only by its own change.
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
    // A 1000-character text fits within one page's limit and loads whole.
    ASSERT_EQ(loadPreparedReport(path).pages.at(0).items.at(0).text.size(), 1000) << "a long text as such opens";

    // The text alone is as long as the whole limit for one page, so the file, with its structure
    // around the text, exceeds that limit.
    preparedfiles::writeWithLongText(path, preparedReportSizeLimit(1));
    ASSERT_GT(QFileInfo(path).size(), preparedReportSizeLimit(1));
    EXPECT_EQ(errorOf([&] { loadPreparedReport(path); }),
              ("File '" + path + "' is not a prepared report").toStdString());
}

// Declaring many empty pages does not make room for a page that holds more than a page can.
TEST_F(PreparedFileTest, APageHoldsNoMoreThanAPageCanWhateverThePageCount)
{
    const QString path = dir.filePath("long.tkr");
    // A text of 150 << 20 zero characters on page 1, followed by 200 empty pages.
    preparedfiles::writeWithLongText(path, 150 << 20, 200);
    ASSERT_LT(QFileInfo(path).size(), qint64(200) << 20) << "within the size of a file of that many pages";
    EXPECT_EQ(errorOf([&] { loadPreparedReport(path); }),
              ("File '" + path + "' is not a prepared report").toStdString());
}

// A report of `pages` pages, each with a picture of `side` x `side` pixels: the same one on every
// page, or one of its own.
PreparedReport withPictures(int pages, int side, bool samePicture)
{
    PreparedReport report = preparedfiles::onePage();
    report.pages.clear();
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int p = 0; p < pages; ++p) {
        // Set pixels build up from page to page, so each page's picture differs from every earlier
        // one.
        if (!samePicture)
            picture.setPixel(p % side, 0, qRgb(0, 0, p % 256));
        PageItem item;
        item.kind = PageItem::Kind::Picture;
        item.rect = QRectF(10, 10, 36, 14);
        // copy() gives each item its own image data, so later setPixel calls leave pictures
        // already placed unchanged.
        item.picture = picture.copy();
        report.pages.push_back(Page{QSizeF(210, 297), {item}});
    }
    return report;
}

TEST_F(PreparedFileTest, APictureOnEveryPageIsDecodedOnce)
{
    const QString path = dir.filePath("logos.tkr");
    const PreparedReport saved = withPictures(30, 1000, true);
    savePreparedReport(saved, path);

    const PreparedReport opened = loadPreparedReport(path);
    ASSERT_TRUE(opened == saved);
    for (const Page& page : opened.pages)
        EXPECT_EQ(page.items.at(0).picture.constBits(), opened.pages.at(0).items.at(0).picture.constBits())
            << "every page shows the one decoded picture";
}

TEST_F(PreparedFileTest, PicturesAreDecodedWithinABudgetOfPixels)
{
    const int side = 3000; // 9 million pixels: one fits the budget, two do not
    // kPicturePixels must lie above 9 million and below 18 million pixels, as these two checks
    // require.
    ASSERT_LT(qint64(side) * side, kPicturePixels);
    ASSERT_GT(2 * qint64(side) * side, kPicturePixels);
    const QString path = dir.filePath("pictures.tkr");
    savePreparedReport(withPictures(1, side, false), path);
    ASSERT_EQ(loadPreparedReport(path).pages.at(0).items.at(0).picture.size(), QSize(side, side));

    // Two different 3000 x 3000 pictures are each decoded on their own and together exceed the
    // budget, while one alone loads.
    savePreparedReport(withPictures(2, side, false), path);
    EXPECT_EQ(errorOf([&] { loadPreparedReport(path); }),
              ("File '" + path + "' is not a prepared report").toStdString());
}

// A page in memory of any size still gives a size that a picture or the preview can take.
TEST_F(PreparedFileTest, APageOfAnySizeHasAPictureSize)
{
    // Widths far too large, negative, infinite and zero.
    for (const double width : {1e300, -1e300, std::numeric_limits<double>::infinity(), 0.0}) {
        const QSize pixels = pagePixels(Page{QSizeF(width, 297), {}}, 96);
        EXPECT_GE(pixels.width(), 1) << width;
        // 1 << 15 = 32768 pixels is the upper bound a width must stay within.
        EXPECT_LE(pixels.width(), 1 << 15) << width;
        // The height is unaffected: 297 mm at 96 dpi gives 1123.
        EXPECT_EQ(pixels.height(), 1123) << width;
    }
    EXPECT_EQ(pagePixels(Page{QSizeF(210, 297), {}}, 96), QSize(794, 1123));
}

} // namespace
