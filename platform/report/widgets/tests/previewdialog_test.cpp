#include "platform/report/tests/reportfixture.h"
#include "platform/report/widgets/previewdialog.h"

#include <QFile>
#include <QMenu>
#include <QPrinter>

using namespace tk::report;

namespace {

class PreviewDialogTest : public ReportFixture
{
protected:
    PreparedReport threePages()
    {
        fillOrders(3, 0, {});
        ReportDefinition def;
        def.preview.outlineVisible = true;
        DataBand order;
        order.dataSet = "orders";
        order.outlineText = "Order [C_codwork]";
        order.row = band("order", 200, {text("Order [C_codwork]", {0, 0, 60, 8})});
        def.data.push_back(order);
        return prepare(def);
    }
    QStringList chosen;
    QStringList errors;

    PreviewSeams seams(const QString& file)
    {
        return PreviewSeams{[this, file](const QString& caption, const QString&, bool) {
                                chosen << caption;
                                return file;
                            },
                            [](QPrinter&) { return false; }, [](QPrinter&) { return true; },
                            [this](const QString& m) { errors << m; }};
    }
};

TEST_F(PreviewDialogTest, OpensOnTheFirstPageAndFindsTextOnLaterPages)
{
    PreviewDialog dialog(threePages());
    ASSERT_EQ(dialog.report().pageCount(), 3);
    EXPECT_EQ(dialog.currentPage(), 0);
    EXPECT_DOUBLE_EQ(dialog.zoom(), 1.0);
    EXPECT_TRUE(dialog.findText("order 3"));
    EXPECT_EQ(dialog.currentPage(), 2);
    EXPECT_FALSE(dialog.findText("no such text"));
    dialog.showPage(99);
    EXPECT_EQ(dialog.currentPage(), 2);
}

TEST_F(PreviewDialogTest, SavesOpensAndExportsThroughTheChosenFiles)
{
    PreviewDialog dialog(threePages());
    const QString prepared = dir.filePath("r.tkr");
    dialog.setSeams(seams(prepared));
    dialog.savePrepared();
    ASSERT_TRUE(QFile::exists(prepared));
    dialog.showPage(2);
    dialog.openPrepared();
    EXPECT_EQ(dialog.currentPage(), 0);
    EXPECT_EQ(dialog.report().pageCount(), 3);

    const QString pdf = dir.filePath("r.pdf");
    dialog.setSeams(seams(pdf));
    EXPECT_TRUE(dialog.exportTo(ExportFormat::Pdf));
    EXPECT_TRUE(QFile::exists(pdf));
    dialog.setSeams(seams(dir.filePath("no-folder/r.pdf")));
    EXPECT_FALSE(dialog.exportTo(ExportFormat::Pdf));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(dir.filePath("no-folder"))) << errors[0].toStdString();
}

TEST_F(PreviewDialogTest, PageWidthZoomFillsTheViewWhenTheReportAsksForIt)
{
    PreparedReport r = threePages();
    r.preview.pageWidthZoom = true;
    PreviewDialog dialog(std::move(r));
    dialog.resize(1400, 900);
    dialog.show();
    dialog.zoomToPageWidth();
    EXPECT_GT(dialog.zoom(), 1.2);
}

} // namespace

TEST(PreviewDialogExports, OffersTheChosenFormatsInTheirOrder)
{
    PreparedReport blank;
    blank.pages.push_back(Page{QSizeF(210, 297), {}});
    PreviewDialog dialog(blank);
    auto offered = [&] {
        QStringList names;
        for (QMenu* menu : dialog.findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                names << action->text();
        return names;
    };
    EXPECT_EQ(offered().size(), qsizetype(exportFormats().size()));
    dialog.setExportFormats({ExportFormat::Csv, ExportFormat::Pdf});
    EXPECT_EQ(offered(), (QStringList{"CSV file", "PDF file"}));
}
