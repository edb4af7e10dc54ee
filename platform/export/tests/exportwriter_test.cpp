/*
 * Writes work-order tables with writeExport and reads them back with readExport to check, for each
 * format, that every row arrives in order, that an older file is replaced, that a bad target
 * throws ExportError leaving no stray file, how awkward texts come out, which workbook cells are
 * numbers, and how the workbook is laid out.
 */
#include "platform/export/exporterror.h"
#include "platform/export/exporttable.h"
#include "platform/export/exportwriter.h"
#include "platform/export/testing/exportreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk::exporting;
using tk::exporting::testing::ReadCell;
using tk::exporting::testing::readExport;

namespace {

// The parameter source of the EveryFormat and Escaping suites; each format appears once.
const ExportFormat kFormats[] = {ExportFormat::Excel, ExportFormat::Html, ExportFormat::Text, ExportFormat::Xml};

// Used to build test names from the format's extension.
std::string formatName(ExportFormat format) { return exportExtension(format).toStdString(); }

} // namespace

namespace tk::exporting {
// Defined in the namespace of ExportFormat so gtest finds it by argument-dependent lookup and
// prints the extension in failure messages.
void PrintTo(ExportFormat format, std::ostream* os) { *os << exportExtension(format).toStdString(); }
} // namespace tk::exporting

namespace {

// Tests call this more than once per format and rely on getting the same path each time.
QString fileIn(const QTemporaryDir& dir, ExportFormat format)
{
    return dir.filePath(QStringLiteral("orders.") + exportExtension(format));
}

// Work orders 1..count as the main window's list shows them.
Table workOrders(int count)
{
    // Each cell pairs the shown text with the stored value; odd orders are "Open" stored as 1,
    // even ones "Closed" stored as 3, so order 2 is {"2",2}, {"Order 2",...}, {"Closed",3}.
    Table t;
    t.columns = {{"Taskarion", "C_CodWork"}, {"Description", "C_ShortDescription"}, {"Status", "C_Status"}};
    for (int i = 1; i <= count; ++i)
        t.rows.append({{QString::number(i), i},
                       {QStringLiteral("Order %1").arg(i), QStringLiteral("Order %1").arg(i)},
                       {i % 2 ? "Open" : "Closed", i % 2 ? 1 : 3}});
    return t;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// --- every row, in order, in every format

class EveryFormat : public ::testing::TestWithParam<ExportFormat>
{
protected:
    // A fresh folder per test, removed with the fixture, so the file counts below start from
    // nothing.
    QTemporaryDir dir;
};

TEST_P(EveryFormat, WritesTheHeaderAndEveryRowInOrder)
{
    const ExportFormat format = GetParam();
    writeExport(workOrders(2500), format, fileIn(dir, format));
    const auto read = readExport(fileIn(dir, format), format);
    ASSERT_EQ(read.errors, QStringList());
    // The header plus 2,500 rows.
    ASSERT_EQ(read.lines.size(), 2501);
    EXPECT_EQ(read.texts(0), (QStringList{"Taskarion", "Description", "Status"}));
    for (int i = 1; i <= 2500; ++i)
        ASSERT_EQ(read.texts(i),
                  (QStringList{QString::number(i), QStringLiteral("Order %1").arg(i), i % 2 ? "Open" : "Closed"}))
            << "line " << i;
    // The folder must hold only the export itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(fileIn(dir, format)).fileName()})
        << "no temporary file is left beside the export";
}

TEST_P(EveryFormat, ReplacesAnOlderFileOfTheSameName)
{
    const ExportFormat format = GetParam();
    writeExport(workOrders(30), format, fileIn(dir, format));
    writeExport(workOrders(3), format, fileIn(dir, format));
    // Thirty rows then three: four lines back proves the second write replaced the first rather
    // than adding to or mixing with it.
    EXPECT_EQ(readExport(fileIn(dir, format), format).lines.size(), 4);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_P(EveryFormat, MissingFolderIsAClearErrorAndWritesNothing)
{
    const ExportFormat format = GetParam();
    const QString missing = dir.filePath("no such folder/orders." + exportExtension(format));
    try {
        writeExport(workOrders(3), format, missing);
        // Reached only if writeExport returns instead of throwing.
        FAIL() << "the export claimed success";
    } catch (const ExportError& e) {
        // The message names the missing folder, not the file.
        EXPECT_EQ(e.message(), QStringLiteral("The folder \"%1\" does not exist.").arg(dir.filePath("no such folder")));
    }
    // A failed export creates nothing, not even the folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_P(EveryFormat, FolderInTheWayOfTheFileIsAClearErrorAndKeepsTheFolder)
{
    const ExportFormat format = GetParam();
    const QString target = fileIn(dir, format);
    // A folder with content at the file's own path, so the writer cannot simply remove it.
    ASSERT_TRUE(QDir().mkpath(target + "/inside"));
    try {
        writeExport(workOrders(3), format, target);
        FAIL() << "the export claimed success";
    } catch (const ExportError& e) {
        // Only the start of the message is fixed; the reason after ": " is left open.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Could not write the file \"%1\": ").arg(target)))
            << e.what();
    }
    EXPECT_TRUE(QFileInfo(target + "/inside").isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Export, EveryFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return formatName(info.param); });

// --- what each format does with awkward cells

struct EscapeCase
{
    const char* name;
    QString input;
    QString markup; // read back from HTML and XML
    QString text; // the cell in the text file, a formula-like text guarded
    QString excel; // the cell in the workbook
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

// Longer than the 32,767 characters a workbook cell holds, so the Excel expectation is cut to that
// length.
const QString kLong(40000, u'x');

// In ControlCharacters, markup and workbook drop the control characters but keep the tab, while
// text keeps them and turns the tab into a blank, as a tab would split the cell. LineBreaks
// becomes one line in text; formula-like texts get a leading "'" only in text; the lone surrogate
// and U+FFFF are dropped by every format.
const EscapeCase kEscapes[] = {
    {"Markup", "<b>bold</b> & <script>alert(1)</script>", "<b>bold</b> & <script>alert(1)</script>",
     "<b>bold</b> & <script>alert(1)</script>", "<b>bold</b> & <script>alert(1)</script>"},
    {"Quotes", "He said \"no\" & it's \"done\"", "He said \"no\" & it's \"done\"", "He said \"no\" & it's \"done\"",
     "He said \"no\" & it's \"done\""},
    {"ControlCharacters",
     QString("a\x01"
             "b\x0B"
             "c\x1F"
             "d\te"),
     "abcd\te",
     QString("a\x01"
             "b\x0B"
             "c\x1F"
             "d e"),
     "abcd\te"},
    {"LineBreaks", "one\ntwo\tthree", "one\ntwo\tthree", "one two three", "one\ntwo\tthree"},
    {"Formula", "=1+1", "=1+1", "'=1+1", "=1+1"},
    {"AtFunction", "@SUM(A1:A2)", "@SUM(A1:A2)", "'@SUM(A1:A2)", "@SUM(A1:A2)"},
    {"Unicode", QString::fromUtf8("Ação — 日本 😀"), QString::fromUtf8("Ação — 日本 😀"),
     QString::fromUtf8("Ação — 日本 😀"), QString::fromUtf8("Ação — 日本 😀")},
    {"LoneSurrogate", QString("a") + QChar(0xD800) + "b" + QChar(0xFFFF), "ab", "ab", "ab"},
    {"LongerThanACell", kLong, kLong, kLong, kLong.left(32767)},
};

class Escaping : public ::testing::TestWithParam<std::tuple<ExportFormat, EscapeCase>>
{
protected:
    QTemporaryDir dir;
};

TEST_P(Escaping, CellAndCaptionReadBackAsTheFormatCanHoldThem)
{
    const auto& [format, c] = GetParam();
    Table t;
    // The awkward text is also the caption and the field name, so header escaping and the XML
    // field attribute are checked too.
    t.columns = {{"Code", "C_CodWork"}, {c.input, c.input}};
    t.rows = {{{"7", 7}, {c.input, c.input}}};
    writeExport(t, format, fileIn(dir, format));

    const auto read = readExport(fileIn(dir, format), format);
    ASSERT_EQ(read.errors, QStringList());
    // Excel and text have their own expectations; HTML and XML share the markup one.
    const QString expected = format == ExportFormat::Excel ? c.excel : format == ExportFormat::Text ? c.text : c.markup;
    ASSERT_EQ(read.lines.size(), 2);
    EXPECT_EQ(read.texts(0), (QStringList{"Code", expected}));
    // The number flag false means the cell was written as text.
    EXPECT_EQ(read.lines[1].value(1), (ReadCell{expected, false})) << "written as text";
    if (format == ExportFormat::Xml) {
        EXPECT_EQ(read.fields, (QStringList{"C_CodWork", expected}));
    }
}

INSTANTIATE_TEST_SUITE_P(Export, Escaping,
                         ::testing::Combine(::testing::ValuesIn(kFormats), ::testing::ValuesIn(kEscapes)),
                         [](const auto& info) {
                             // The format's extension, an underscore and the case's name.
                             return formatName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// --- workbook cells: numbers where the grid shows a number, text everywhere else

struct CellCase
{
    const char* name;
    QString shown;
    QVariant stored;
    ReadCell written;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class WorkbookCell : public ::testing::TestWithParam<CellCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(WorkbookCell, IsWrittenAsNumberOnlyWhereTheGridShowsTheStoredNumber)
{
    const CellCase& c = GetParam();
    Table t;
    t.columns = {{"Value", "C_Value"}, {"Next", "C_Next"}};
    // The second column holds plain text, so the first cell's number flag cannot leak into its
    // neighbour.
    t.rows = {{{c.shown, c.stored}, {"end", "end"}}};
    writeExport(t, ExportFormat::Excel, fileIn(dir, ExportFormat::Excel));
    const auto read = readExport(fileIn(dir, ExportFormat::Excel), ExportFormat::Excel);
    ASSERT_EQ(read.errors, QStringList());
    ASSERT_EQ(read.lines.size(), 2);
    EXPECT_EQ(read.lines[1].value(0), c.written);
    EXPECT_EQ(read.lines[1].value(1), (ReadCell{"end", false}));
}

// Only 25 shown as "25" and 12.5 shown as "12.5" become numbers; a looked-up code, a boolean,
// digits stored as text, a formula-like text, NaN and a null all stay text, the null as an empty
// text.
INSTANTIATE_TEST_SUITE_P(Export, WorkbookCell,
                         ::testing::Values(CellCase{"Integer", "25", 25, {"25", true}},
                                           CellCase{"Float", "12.5", 12.5, {"12.5", true}},
                                           CellCase{"LookUpNameOfACode", "Waiting", 2, {"Waiting", false}},
                                           CellCase{"CheckOfABoolean", "True", true, {"True", false}},
                                           CellCase{"DigitsStoredAsText", "00123", QString("00123"), {"00123", false}},
                                           CellCase{"FormulaStoredAsText", "=1+1", QString("=1+1"), {"=1+1", false}},
                                           CellCase{"NotANumber", "nan", std::nan(""), {"nan", false}},
                                           CellCase{"Null", "", QVariant(), {"", false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Workbook, IsAZipWhoseSharedStringsHoldTheCells)
{
    QTemporaryDir dir;
    writeExport(workOrders(12), ExportFormat::Excel, fileIn(dir, ExportFormat::Excel));
    const auto read = readExport(fileIn(dir, ExportFormat::Excel), ExportFormat::Excel);
    ASSERT_EQ(read.errors, QStringList());
    // The parts an xlsx zip must contain.
    for (const char* entry :
         {"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"})
        EXPECT_TRUE(read.entries.contains(entry)) << entry;
    for (const char* text : {"Taskarion", "Description", "Status", "Order 1", "Order 12", "Open", "Closed"})
        EXPECT_TRUE(read.sharedStrings.contains(text)) << text;
    // No formula element anywhere in the worksheet, so formula-like texts stay texts.
    EXPECT_FALSE(read.sheetXml.contains("<f>"));
    EXPECT_EQ(read.lines[12].value(0), (ReadCell{"12", true}));
}

TEST(Workbook, TooWideForASheetFailsAndKeepsTheOlderFile)
{
    QTemporaryDir dir;
    const QString target = fileIn(dir, ExportFormat::Excel);
    writeExport(workOrders(2), ExportFormat::Excel, target);
    const QByteArray before = contentOf(target);

    Table wide;
    // 16,385 columns is one more than a worksheet allows; no rows are needed.
    for (int c = 0; c < 16385; ++c)
        wide.columns.append({QString::number(c), QString::number(c)});
    EXPECT_THROW(writeExport(wide, ExportFormat::Excel, target), ExportError);
    // The older export must be byte for byte unchanged after the failed write.
    EXPECT_EQ(contentOf(target), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

} // namespace
