/*
 * Tests the preview dialog through its public calls and its toolbar. Seams stand in for file and
 * printer choices, or, where the real message box matters, a ModalScript answers the modal windows
 * as they come up. The fixture's three-page report serves every test but the last. The tests cover
 * navigation and find, saving, opening and exporting, page-width zoom, refused prepared files,
 * failed exports, and the formats offered in the export menu.
 */
#include "platform/report/tests/preparedfiles.h"
#include "platform/report/tests/reportfixture.h"
#include "platform/report/widgets/previewdialog.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QTest>
#include <QToolBar>

using namespace tk::report;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;

namespace {

class PreviewDialogTest : public ReportFixture
{
protected:
    PreparedReport threePages()
    {
        // Three orders with a 200-high order row, which the first test asserts come out as three
        // pages.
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

    // Every file choice returns file and records its caption, the printer choice is cancelled,
    // page set-up is accepted, and error messages are collected instead of shown.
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
    // The search starts on page 0 and, matching case-insensitively, lands on the third page.
    EXPECT_TRUE(dialog.findText("order 3"));
    EXPECT_EQ(dialog.currentPage(), 2);
    EXPECT_FALSE(dialog.findText("no such text"));
    // Out of range, so it is clamped to the last page.
    dialog.showPage(99);
    EXPECT_EQ(dialog.currentPage(), 2);
}

TEST_F(PreviewDialogTest, SavesOpensAndExportsThroughTheChosenFiles)
{
    PreviewDialog dialog(threePages());
    const QString prepared = dir.filePath("r.tkr");
    dialog.setSeams(seams(prepared));
    // The same path serves both the save and the open below.
    dialog.savePrepared();
    ASSERT_TRUE(QFile::exists(prepared));
    dialog.showPage(2);
    // Opening goes back to the first page, although page 2 was shown.
    dialog.openPrepared();
    EXPECT_EQ(dialog.currentPage(), 0);
    EXPECT_EQ(dialog.report().pageCount(), 3);

    const QString pdf = dir.filePath("r.pdf");
    dialog.setSeams(seams(pdf));
    EXPECT_TRUE(dialog.exportTo(ExportFormat::Pdf));
    EXPECT_TRUE(QFile::exists(pdf));
    // A folder that does not exist makes the export fail, and the failure reaches the showError
    // seam exactly once.
    dialog.setSeams(seams(dir.filePath("no-folder/r.pdf")));
    EXPECT_FALSE(dialog.exportTo(ExportFormat::Pdf));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Cannot write file"));
}

TEST_F(PreviewDialogTest, PageWidthZoomFillsTheViewWhenTheReportAsksForIt)
{
    PreparedReport r = threePages();
    r.preview.pageWidthZoom = true;
    PreviewDialog dialog(std::move(r));
    // A large, shown window gives the viewport a real width, so the fit must enlarge the page to
    // more than 1.2 times its 100 % size.
    dialog.resize(1400, 900);
    dialog.show();
    dialog.zoomToPageWidth();
    EXPECT_GT(dialog.zoom(), 1.2);
}

struct RefusedFileCase
{
    const char* name;
    // Writes, at the given path, a file that the preview must refuse.
    std::function<void(const QString& path)> write;
    friend void PrintTo(const RefusedFileCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedPreparedFile : public PreviewDialogTest, public ::testing::WithParamInterface<RefusedFileCase>
{
};

// "Open" clicked, the file chosen, the real warning answered by Enter: the report shown before stays.
TEST_P(RefusedPreparedFile, IsToldAndTheReportOnScreenStays)
{
    PreviewDialog dialog(threePages());
    dialog.show();
    dialog.showPage(2);
    const QString path = dir.filePath("other.tkr");
    GetParam().write(path);
    // Only chooseFile is set, so the error appears in a real QMessageBox, which the script below
    // answers.
    PreviewSeams files;
    files.chooseFile = [&](const QString&, const QString&, bool) { return path; };
    dialog.setSeams(files);

    QString told;
    ModalScript user;
    // Runs when the first modal window comes up: it must be a message box, whose text is kept
    // before Return closes it.
    user.then([&](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        ASSERT_TRUE(box) << "the window that came up is " << window.metaObject()->className();
        told = box->text();
        pressKey(*box, Qt::Key_Return);
    });
    auto* bar = dialog.findChild<QToolBar*>();
    ASSERT_TRUE(bar);
    QAction* open = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == "Open")
            open = action;
    ASSERT_TRUE(open);
    // Clicks the real Open button, so the whole path from the toolbar through openPrepared to the
    // warning box runs.
    QTest::mouseClick(bar->widgetForAction(open), Qt::LeftButton);

    // The script ran, no window came up that it did not expect, and none was left open.
    EXPECT_TRUE(user.done());
    EXPECT_EQ(user.unexpected(), QStringList{});
    EXPECT_EQ(user.leftUp(), QStringList{}) << "Enter closed the box";
    EXPECT_EQ(told, "File '" + path + "' is not a prepared report");
    // The report and the page shown before the failed open remain.
    EXPECT_EQ(dialog.report().pageCount(), 3);
    EXPECT_EQ(dialog.currentPage(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    , RefusedPreparedFile,
    ::testing::Values(RefusedFileCase{"HeaderValidGarbage",
                                      [](const QString& path) {
                                          // The bytes of a saved one-page report are handed to the
                                          // first headerValidGarbage maker.
                                          const QByteArray valid =
                                              preparedfiles::savedBytes(preparedfiles::onePage(), path);
                                          preparedfiles::writeFile(
                                              path, preparedfiles::headerValidGarbage().front().make(valid));
                                      }},
                      RefusedFileCase{"LargerThanItsPagesAllow",
                                      [](const QString& path) {
                                          preparedfiles::writeWithLongText(path,
                                                                           tk::report::preparedReportSizeLimit(1));
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailedExportCase
{
    const char* name;
    ExportFormat format;
    std::function<void(QMessageBox& box)> close;
};

void PrintTo(const FailedExportCase& c, std::ostream* os) { *os << c.name; }

class AFailedExport : public PreviewDialogTest, public ::testing::WithParamInterface<FailedExportCase>
{
};

TEST_P(AFailedExport, IsToldInABoxWithNothingOverItThatItsKeysClose)
{
    PreviewDialog dialog(threePages());
    // Every file choice points into a missing folder; the other seams stay empty, so the dialog's
    // own message box shows.
    dialog.setSeams({[&](const QString&, const QString&, bool) { return dir.filePath("no-folder/r"); }, {}, {}, {}});
    dialog.show();
    QString told;
    QStringList over;
    ModalScript user;
    user.then([&](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        ASSERT_TRUE(box) << "the window that came up is " << window.metaObject()->className();
        told = box->text();
        // A progress window still there shows itself over the box a moment later.
        for (QProgressDialog* progress : dialog.findChildren<QProgressDialog*>())
            over << progress->labelText();
        // Each case closes the box its own way: Enter, Escape or its OK button.
        GetParam().close(*box);
    });
    // exportTo is called directly and returns only after the box is closed.
    EXPECT_FALSE(dialog.exportTo(GetParam().format));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(user.unexpected(), QStringList{});
    EXPECT_EQ(user.leftUp(), QStringList{}) << "the box closed by its key";
    EXPECT_TRUE(told.startsWith("Cannot write file")) << told.toStdString();
    // No progress window was still standing when the box came up.
    EXPECT_EQ(over, QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    , AFailedExport,
    ::testing::Values(
        FailedExportCase{"PdfEnter", ExportFormat::Pdf, [](QMessageBox& box) { pressKey(box, Qt::Key_Return); }},
        FailedExportCase{"PdfEscape", ExportFormat::Pdf, [](QMessageBox& box) { pressKey(box, Qt::Key_Escape); }},
        FailedExportCase{
            "ImageOk", ExportFormat::Bmp,
            [](QMessageBox& box) { tk::ui::testing::clickButton(box, box.button(QMessageBox::Ok)->text()); }},
        FailedExportCase{"ImageEscape", ExportFormat::Jpeg, [](QMessageBox& box) { pressKey(box, Qt::Key_Escape); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(PreviewDialogExports, OffersTheChosenFormatsInTheirOrder)
{
    PreparedReport blank;
    blank.pages.push_back(Page{QSizeF(210, 297), {}});
    PreviewDialog dialog(blank);
    auto offered = [&] {
        QStringList names;
        // Collects the actions of every menu in the dialog.
        for (QMenu* menu : dialog.findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                names << action->text();
        return names;
    };
    // Before setExportFormats is called, the menu holds every format.
    EXPECT_EQ(offered().size(), qsizetype(exportFormats().size()));
    dialog.setExportFormats({ExportFormat::Csv, ExportFormat::Pdf});
    // The menu follows the order given to setExportFormats.
    EXPECT_EQ(offered(), (QStringList{"CSV file", "PDF file"}));
}
