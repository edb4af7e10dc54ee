// A report of more pages than a worksheet holds page breaks for, as an Excel workbook: openpyxl
// finds a page break after every page but each worksheet's last, and the office suite prints it on
// as many pages as the report has.
#include "platform/report/exports/exporter.h"
#include "platform/testsupport/readers.h"
#include "platform/testsupport/workbookreader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk::report;

namespace {

constexpr int kPages = 1261;

PageItem textAt(const QString& text, QRectF rect)
{
    PageItem item;
    item.text = text;
    item.rect = rect;
    return item;
}

// A page of a caption and an amount in a box, and a note at its foot.
PreparedReport longReport()
{
    PreparedReport report;
    report.title = QStringLiteral("Long");
    for (int p = 1; p <= kPages; ++p) {
        Page page;
        page.size = QSizeF(210, 297);
        PageItem box;
        box.kind = PageItem::Kind::Rect;
        box.rect = QRectF(10, 10, 190, 12);
        box.background = QColor(255, 255, 225);
        page.items.push_back(box);
        page.items.push_back(textAt(QStringLiteral("Page %1").arg(p), {12, 12, 40, 5}));
        PageItem amount = textAt(QStringLiteral("%1.50").arg(p), {60, 12, 40, 5});
        amount.value = tk::values::ShownValue::number(p + 0.5, 2);
        page.items.push_back(amount);
        page.items.push_back(textAt(QStringLiteral("End of page %1").arg(p), {12, 270, 100, 5}));
        report.pages.push_back(page);
    }
    return report;
}

TEST(SheetPages, EveryPageOfALongReportEndsInAPageBreak)
{
    TK_NEED_PROGRAM("soffice");
    TK_NEED_PROGRAM("pdfinfo");
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("long.xlsx"));
    ASSERT_TRUE(exportReport(longReport(), ExportFormat::Xlsx, xlsx));

    const QList<tk::testing::WorkbookSheet> sheets = tk::testing::readWorkbook(xlsx);
    ASSERT_GE(sheets.size(), 2);
    int pages = 0;
    for (const auto& sheet : sheets) {
        EXPECT_LE(sheet.breaks.size(), 1023) << "no more page breaks than a worksheet holds";
        pages += int(sheet.breaks.size()) + 1;
        // Each worksheet's pages start with their caption, so that no page is cut by a worksheet.
        ASSERT_FALSE(sheet.cells.isEmpty());
        EXPECT_TRUE(sheet.cells.front().value.startsWith(QStringLiteral("Page ")))
            << sheet.cells.front().value.toStdString();
    }
    EXPECT_EQ(pages, kPages);

    const int printed = tk::testing::officePageCount(xlsx);
    EXPECT_GE(printed, kPages * 0.9);
    EXPECT_LE(printed, kPages * 1.1);
}

} // namespace
