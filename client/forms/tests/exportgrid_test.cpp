/*
 * Runs the main window's grid export end to end against a real server. A modal handler answers
 * each dialog the export opens, so the Print to File dialog and its file dialog are played by
 * script. The tests check that every row is written, that each dialog starts on Excel, and that
 * the chosen format sets the file extension. They also check the four options shown, each way to
 * cancel, a target that cannot be written, and that the wait window appears and is gone
 * afterwards.
 */
#include "client/forms/form_processing.h"
#include "client/testsupport/mainwindowfixture.h"

#include "platform/export/testing/exportreader.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"
#include "platform/ui/testing/formdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

using tk::client::TForm_processing;
using tk::exporting::ExportFormat;
using tk::exporting::testing::readExport;

namespace {

// What the user does in "Print to File" and in its file dialog.
struct Choice
{
    // Print picks an option and presses Print. The other three actions end the export, either in
    // the option dialog or in the file dialog.
    enum Action { Print, CancelButton, CloseFrame, CancelFileDialog };
    QString option = "Excel File";
    QString file;
    Action action = Print;
};

// Returns the text of the checked radio button, or an empty string when none is checked.
QString checkedOption(QDialog& dialog)
{
    for (QRadioButton* option : dialog.findChildren<QRadioButton*>())
        if (option->isChecked())
            return option->text();
    return {};
}

// Records the wait window being shown, to see that an export shows it.
class ShowWatcher : public QObject
{
public:
    QStringList shown;

protected:
    // Returns false for every event, so nothing is filtered. It only records the object name of
    // each widget that is shown.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            shown << watched->objectName();
        return false;
    }
};

// The main window on a real server with today's work orders in its list, 10 fetched a packet.
class GridExport : public MainWindowFixture
{
protected:
    // Holds the written files and is removed together with the fixture, so each test starts with
    // an empty folder.
    QTemporaryDir out;
    QStringList optionsSeen; // the option selected when each dialog opened

    void openList(int orders)
    {
        // Each order's code appears both as c_codwork and in its description, so the tests can
        // tell the rows apart.
        for (int code = 1; code <= orders; ++code)
            exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, "
                                "c_excluido) values (%1, '2024-03-05 08:00:00.000', 0, 'Order %1', false)")
                     .arg(code));
        createWindow();
    }

    // Exports the main window's list as the user chooses; false when the export ended silently.
    bool exportList(const Choice& choice)
    {
        // Runs for each modal dialog. The file dialog is recognised by its type, and any other
        // dialog is treated as Print to File.
        tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                if (choice.action == Choice::CancelFileDialog) {
                    files->reject();
                    return;
                }
                files->selectFile(choice.file);
                static_cast<QDialog*>(files)->accept(); // QFileDialog::accept, as its Save button does
                return;
            }
            // Recorded before any click, so optionsSeen holds the option each dialog opened with.
            optionsSeen << checkedOption(dialog);
            if (choice.action == Choice::CloseFrame) {
                dialog.close();
                return;
            }
            if (choice.action == Choice::CancelButton) {
                tk::ui::testing::clickButton(dialog, "&Cancel");
                return;
            }
            tk::ui::testing::findButton(dialog, choice.option).click();
            tk::ui::testing::clickButton(dialog, "&Print");
        });
        try {
            window->commands().ExportGrid(window->cxGrid1());
            return true;
        } catch (const tk::ui::SilentAbort&) {
            return false;
        }
    }

    QString outPath(const QString& name) const { return out.filePath(name); }
    // Lists files and folders alike, so a folder standing where a file should be also shows up.
    QStringList written() const { return QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
};

TEST_F(GridExport, ListOfMoreThanOnePacketExportsEveryRow)
{
    openList(60);
    // The name has no extension; the text format adds .txt to it.
    ASSERT_TRUE(exportList({"TXT File", outPath("orders")}));

    const auto read = readExport(outPath("orders.txt"), ExportFormat::Text);
    ASSERT_EQ(read.errors, QStringList());
    // One header line plus 60 rows, which proves that rows past the first packet of 10 are written
    // too.
    ASSERT_EQ(read.lines.size(), 61);
    // The column is found by its header, so the test does not depend on column order.
    const int description = int(read.texts(0).indexOf("Description"));
    ASSERT_GE(description, 0) << read.texts(0).join(',').toStdString();
    QStringList descriptions;
    for (int line = 1; line <= 60; ++line)
        descriptions << read.texts(line).value(description);
    QStringList expected;
    for (int code = 1; code <= 60; ++code)
        expected << QStringLiteral("Order %1").arg(code);
    // Both lists are sorted, so the check does not depend on the grid's row order.
    descriptions.sort();
    expected.sort();
    EXPECT_EQ(descriptions, expected);
    EXPECT_TRUE(messages.boxes().isEmpty());
}

TEST_F(GridExport, EveryDialogOpensWithExcelAndTheNameTakesTheFormatsExtension)
{
    openList(3);
    // Both exports are given a .txt name, yet each file ends up with its own format's extension.
    ASSERT_TRUE(exportList({"XML File", outPath("orders.txt")}));
    ASSERT_TRUE(exportList({"Excel File", outPath("orders.txt")}));
    // The second dialog opens on Excel even though the first one chose XML.
    EXPECT_EQ(optionsSeen, (QStringList{"Excel File", "Excel File"}));
    EXPECT_EQ(written(), (QStringList{"orders.xlsx", "orders.xml"}));

    const auto workbook = readExport(outPath("orders.xlsx"), ExportFormat::Excel);
    ASSERT_EQ(workbook.errors, QStringList());
    // Three orders plus the header row.
    EXPECT_EQ(workbook.lines.size(), 4);
    EXPECT_TRUE(workbook.sharedStrings.contains("Order 2"));
}

TEST_F(GridExport, PrintToFileShowsItsFourFormats)
{
    openList(1);
    QStringList options, tabs;
    QString caption;
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        for (QRadioButton* option : dialog.findChildren<QRadioButton*>())
            options << option->text();
        auto* tabWidget = dialog.findChild<QTabWidget*>();
        for (int i = 0; tabWidget && i < tabWidget->count(); ++i)
            tabs << tabWidget->tabText(i);
        // Only checks that Print exists; Cancel then ends the export.
        tk::ui::testing::findButton(dialog, "&Print");
        tk::ui::testing::clickButton(dialog, "&Cancel");
    });
    EXPECT_THROW(window->commands().ExportGrid(window->cxGrid1()), tk::ui::SilentAbort);
    EXPECT_EQ(caption, "Print to File");
    EXPECT_EQ(tabs, QStringList{"Print to:"});
    EXPECT_EQ(options, (QStringList{"Excel File", "HTML file", "TXT File", "XML File"}));
}

struct CancelCase
{
    const char* name;
    Choice::Action action;
};

// Makes gtest show each case by its label.
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelledExport : public GridExport, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(CancelledExport, EndsSilentlyWithoutAFile)
{
    openList(3);
    Choice choice{"HTML file", outPath("orders"), GetParam().action};
    EXPECT_FALSE(exportList(choice));
    EXPECT_EQ(written(), QStringList());
    EXPECT_TRUE(messages.boxes().isEmpty());
    EXPECT_EQ(TForm_processing::instance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Export, CancelledExport,
                         ::testing::Values(CancelCase{"CancelButton", Choice::CancelButton},
                                           CancelCase{"WindowClosed", Choice::CloseFrame},
                                           CancelCase{"FileDialogCancelled", Choice::CancelFileDialog}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridExport, FileThatCannotBeWrittenIsShownInABox)
{
    openList(3);
    // A folder under the target name makes the write fail.
    ASSERT_TRUE(QDir().mkpath(outPath("orders.html")));
    // Returns false because, after its box, the failure ends the export silently.
    EXPECT_FALSE(exportList({"HTML file", outPath("orders")})) << written().join(',').toStdString();
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes().first().type, tk::ui::MessageType::Warning);
    EXPECT_TRUE(messages.texts().first().startsWith(
        QStringLiteral("Could not write the file \"%1\"").arg(outPath("orders.html"))))
        << messages.texts().first().toStdString();
    EXPECT_EQ(written(), QStringList{"orders.html"});
    EXPECT_TRUE(QFileInfo(outPath("orders.html")).isDir());
    EXPECT_EQ(TForm_processing::instance(), nullptr) << "the wait window is gone before the box";
}

TEST_F(GridExport, ExportShowsTheWaitWindowAndRemovesIt)
{
    openList(3);
    ShowWatcher watcher;
    // Installed on the whole application, so Show events from every widget, including the wait
    // window, are seen.
    qApp->installEventFilter(&watcher);
    ASSERT_TRUE(exportList({"XML File", outPath("orders")}));
    qApp->removeEventFilter(&watcher);
    EXPECT_TRUE(watcher.shown.contains("Form_processing"));
    EXPECT_EQ(TForm_processing::instance(), nullptr);
    EXPECT_EQ(readExport(outPath("orders.xml"), ExportFormat::Xml).lines.size(), 4);
}

TEST_F(GridExport, WaitWindowStaysOnTopWithoutButtonsUntilClosed)
{
    // With no orders, the wait window is driven directly rather than through an export.
    openList(0);
    window->commands().ShowProcessing(true);
    TForm_processing* processing = TForm_processing::instance();
    ASSERT_NE(processing, nullptr);
    EXPECT_TRUE(processing->isVisible());
    EXPECT_EQ(processing->windowTitle(), "Processing");
    EXPECT_EQ(processing->text(), "Wait...Processing");
    EXPECT_TRUE(processing->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(processing->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(processing->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // The wait window is not modal, so the call returns while the window is still showing.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the caller goes on";

    window->commands().ShowProcessing(true);
    EXPECT_EQ(TForm_processing::instance(), processing) << "one wait window at a time";
    window->commands().ShowProcessing(false);
    EXPECT_EQ(TForm_processing::instance(), nullptr);
    window->commands().ShowProcessing(false); // unpaired: nothing to close
}

} // namespace
