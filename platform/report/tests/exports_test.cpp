/*
 * Tests that exporting a prepared report writes correct files. Every format is checked against a
 * text that mixes markup, quotes, braces and a formula, and the page formats are checked for one
 * file per page, neighbour links, picture size, text placement and record layout. The shared
 * report puts three 100 mm order rows below a 10 mm title, so the third order moves to a second
 * page. Further tests expect ReportError when the target cannot be written, and expect a cancelled
 * export to return false and leave the folder's listing unchanged.
 */
#include "reportfixture.h"

#include "platform/report/exports/exporter.h"
#include "platform/report/reporterror.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QXmlStreamReader>
#include <QtEndian>

using namespace tk::report;

namespace {

// One text that meets every escaping rule: HTML markup and entities, RTF braces and a backslash, a
// CSV separator and a formula starting with an equals sign.
const QString kNasty = QStringLiteral("<b>\"Tom\" & 'Jerry'</b> {\\par} =SUM(A1); 5");

class ExportsTest : public ReportFixture
{
protected:
    PreparedReport report(int orders = 3)
    {
        fillOrders(orders, 0, {});
        // Only order 1 carries kNasty; the other orders keep their stored descriptions.
        exec("update taskarions set c_shortdescription = :p1 where c_codwork = 1", {kNasty});
        ReportDefinition def;
        def.title = "Orders";
        def.reportTitle = band("t", 10, {text("Order list", {0, 0, 80, 8})});
        DataBand order;
        order.dataSet = "orders";
        // The title runs from 10 to 20, orders 1 and 2 take 20 to 220, and order 3 would end at
        // 320, past 287, so it starts page 2.
        order.row =
            band("order", 100, {text("[C_codwork]", {0, 0, 20, 6}), text("[c_shortdescription]", {30, 0, 150, 6})});
        def.data.push_back(order);
        return prepare(def);
    }

    QByteArray read(const QString& path)
    {
        QFile f(path);
        // An unreadable file gives empty bytes, which then fail the contains checks.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Hidden files are listed too, so a leftover hidden file would change the listing.
    QStringList filesInDir() { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

struct EscapeCase
{
    const char* name;
    ExportFormat format;
    // The bytes the file must hold, and, in absent, bytes it must not hold.
    const char* contains;
    const char* absent;
};

// gtest calls PrintTo for parameters, so a failure shows the case name instead of the raw struct.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class ExportEscapingTest : public ExportsTest, public ::testing::WithParamInterface<EscapeCase>
{
};

TEST_P(ExportEscapingTest, TextIsEscapedAndNeverAFormula)
{
    const PreparedReport r = report();
    const QString path = dir.filePath("out.x");
    // One file name with a neutral suffix serves every format, and exportReport returns true when
    // it succeeds.
    ASSERT_TRUE(exportReport(r, GetParam().format, path));
    const QByteArray bytes = read(path);
    EXPECT_TRUE(bytes.contains(GetParam().contains)) << bytes.left(2000).toStdString();
    EXPECT_FALSE(bytes.contains(GetParam().absent));
}

// Csv doubles the inner quotes and quotes the whole cell, which holds ';'. Its absent bytes "\n="
// mean no line starts with an equals sign. Lotus labels start with an apostrophe, and none may
// start with "'=".
INSTANTIATE_TEST_SUITE_P(Formats, ExportEscapingTest,
                         ::testing::Values(EscapeCase{"Html", ExportFormat::Html,
                                                      "&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;",
                                                      "<b>"},
                                           EscapeCase{"HtmlPages", ExportFormat::HtmlPages, "&lt;b&gt;", "<b>\"Tom"},
                                           EscapeCase{"XhtmlPages", ExportFormat::XhtmlPages, "&lt;b&gt;", "<b>\"Tom"},
                                           EscapeCase{"SpreadsheetXml", ExportFormat::SpreadsheetXml,
                                                      "&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;", "<b>"},
                                           EscapeCase{"Rtf", ExportFormat::Rtf, "\\{\\\\par\\}", "{\\par}"},
                                           EscapeCase{"Csv", ExportFormat::Csv,
                                                      "\"<b>\"\"Tom\"\" & 'Jerry'</b> {\\par} =SUM(A1); 5\"", "\n="},
                                           EscapeCase{"Lotus", ExportFormat::Lotus, "'<b>\"Tom\"", "'="}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportsTest, ACsvCellThatLooksLikeAFormulaIsWrittenAsText)
{
    fillOrders(1, 0, {});
    // A description that starts with '=', next to a negative number.
    exec("update taskarions set c_shortdescription = '=1+2'");
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    order.row = band("order", 10, {text("[c_shortdescription]", {0, 0, 50, 6}), text("-4.5", {60, 0, 20, 6})});
    def.data.push_back(order);
    const QString path = dir.filePath("f.csv");
    ASSERT_TRUE(exportReport(prepare(def), ExportFormat::Csv, path));
    // The equals sign gets an apostrophe in front, the minus of -4.5 does not, cells are split by
    // ';' and the row ends with CR LF.
    EXPECT_EQ(read(path), "'=1+2;-4.5\r\n");
}

struct PageFilesCase
{
    const char* name;
    ExportFormat format;
    bool xml; // each page must read as XML
};

void PrintTo(const PageFilesCase& c, std::ostream* os) { *os << c.name; }

class PageFilesTest : public ExportsTest, public ::testing::WithParamInterface<PageFilesCase>
{
};

// The links of every page, in order, and whether the page read as XML.
std::pair<QStringList, bool> linksOf(const QByteArray& page)
{
    QStringList links;
    QXmlStreamReader xml(page);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"a") {
            const QString target = xml.attributes().value("href").toString();
            links << target + ' ' + xml.readElementText();
        }
    // A page that is not well-formed XML leaves an error in the reader, so the flag is false.
    return {links, !xml.hasError()};
}

TEST_P(PageFilesTest, OneFilePerPageLinkedToTheNeighbours)
{
    const PreparedReport r = report();
    ASSERT_EQ(r.pageCount(), 2);
    const QString path = dir.filePath("pages.x");
    ASSERT_TRUE(exportReport(r, GetParam().format, path));
    // The second page goes to a file named after the first with _2 before the suffix. A two-page
    // report has no third file.
    ASSERT_TRUE(QFile::exists(dir.filePath("pages_2.x")));
    EXPECT_FALSE(QFile::exists(dir.filePath("pages_3.x")));
    const auto [first, firstIsXml] = linksOf(read(path));
    const auto [second, secondIsXml] = linksOf(read(dir.filePath("pages_2.x")));
    // Only XHTML pages must parse as XML. Each of these pages holds its neighbour link twice.
    if (GetParam().xml) {
        EXPECT_TRUE(firstIsXml && secondIsXml);
        EXPECT_EQ(first, (QStringList{"pages_2.x >>", "pages_2.x >>"}));
        EXPECT_EQ(second, (QStringList{"pages.x <<", "pages.x <<"}));
    }
    // For both formats, the link and its escaped arrow text must appear as these exact bytes.
    EXPECT_TRUE(read(path).contains("<a href=\"pages_2.x\">&gt;&gt;</a>"));
    EXPECT_TRUE(read(dir.filePath("pages_2.x")).contains("<a href=\"pages.x\">&lt;&lt;</a>"));
}

INSTANTIATE_TEST_SUITE_P(Formats, PageFilesTest,
                         ::testing::Values(PageFilesCase{"Html", ExportFormat::HtmlPages, false},
                                           PageFilesCase{"Xhtml", ExportFormat::XhtmlPages, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportsTest, PagePicturesAreA4At96Dpi)
{
    const PreparedReport r = report();
    ASSERT_EQ(r.pageCount(), 2);
    for (const auto& [format, suffix] : {std::pair{ExportFormat::Bmp, "bmp"},
                                         {ExportFormat::Jpeg, "jpg"},
                                         {ExportFormat::Tiff, "tif"},
                                         {ExportFormat::Gif, "gif"}}) {
        const QString path = dir.filePath(QString("page.") + suffix);
        ASSERT_TRUE(exportReport(r, format, path)) << suffix;
        // exportFileNames gives the names written for two pages, starting with path itself.
        for (const QString& file : exportFileNames(format, path, 2)) {
            QImageReader reader(file);
            // A4 at 96 dpi: 210 / 25.4 x 96 = 793.7 rounds to 794, and 297 / 25.4 x 96 = 1122.5
            // rounds to 1123.
            EXPECT_EQ(reader.size(), QSize(794, 1123)) << file.toStdString();
        }
        EXPECT_TRUE(QFile::exists(dir.filePath(QString("page_2.") + suffix)));
    }
}

TEST_F(ExportsTest, APdfHoldsTheTextsOfEveryPage)
{
    const PreparedReport r = report();
    const QString path = dir.filePath("orders.pdf");
    ASSERT_TRUE(exportReport(r, ExportFormat::Pdf, path));
    QProcess pdftotext;
    // pdftotext has to be on the path; the "-" argument sends its text to standard output.
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString out = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Order list"));
    EXPECT_TRUE(out.contains("\"Tom\" & 'Jerry'"));
    // pdftotext ends each page with a form feed, so two pages give two of them.
    EXPECT_EQ(out.count('\f'), 2);
    // The text after the first form feed is page 2, which holds order 3 as a whole word.
    EXPECT_TRUE(out.section('\f', 1).contains(QRegularExpression("\\b3\\b")));
}

TEST_F(ExportsTest, MatrixTextHasTenCharactersAndSixLinesAnInchAndAFormFeedPerPage)
{
    const PreparedReport r = report();
    const QString path = dir.filePath("orders.prn");
    ASSERT_TRUE(exportReport(r, ExportFormat::MatrixText, path));
    const QList<QByteArray> pages = read(path).split('\f');
    ASSERT_EQ(pages.size(), 3); // two pages, each ended by a form feed
    // "Order list" at 10 mm; order 1 at 20 mm: 4 columns (12 mm) right of the list's code at 30 mm
    EXPECT_TRUE(pages[0].startsWith("Order list\r\n1           <b>\"Tom\""));
}

TEST_F(ExportsTest, ALotusWorksheetIsRecordsFromBeginningToEnd)
{
    const PreparedReport r = report();
    const QString path = dir.filePath("orders.wk1");
    ASSERT_TRUE(exportReport(r, ExportFormat::Lotus, path));
    const QByteArray b = read(path);
    int numbers = 0, labels = 0;
    qsizetype pos = 0;
    quint16 type = 0xFFFF;
    // Each record is a 2-byte little-endian type and a 2-byte length, followed by that many bytes.
    // The walk must end exactly at the file's end.
    while (pos + 4 <= b.size()) {
        type = qFromLittleEndian<quint16>(b.constData() + pos);
        const quint16 len = qFromLittleEndian<quint16>(b.constData() + pos + 2);
        numbers += type == 0x0E;
        labels += type == 0x0F;
        pos += 4 + len;
    }
    EXPECT_EQ(pos, b.size());
    // type keeps the type of the last record read, so this checks the closing record.
    EXPECT_EQ(type, 0x0001);
    EXPECT_EQ(numbers, 3); // the order codes
    EXPECT_EQ(labels, 4);
    // Bytes 4 and 5 are the start of the first record's body.
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 4), 0x0406);
}

TEST_F(ExportsTest, ATargetThatCannotBeWrittenLeavesNoFile)
{
    const PreparedReport r = report();
    // exportFormats lists every format with its name and suffix, and a folder that does not exist
    // must make each of them throw.
    for (const auto& info : exportFormats()) {
        const QString path = dir.filePath("missing-folder/out." + info.suffix);
        EXPECT_THROW(exportReport(r, info.format, path), ReportError) << info.name.toStdString();
    }
}

TEST_F(ExportsTest, AFolderWithoutWriteRightsGetsNoFile)
{
    const PreparedReport r = report();
    QDir(dir.path()).mkdir("locked");
    // The owner may read and enter the folder but not write to it.
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
    // If the probe file can still be created, this account ignores the rights, so the test cannot
    // show anything and is skipped.
    if (QFile(dir.filePath("locked/probe")).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_THROW(exportReport(r, ExportFormat::Pdf, dir.filePath("locked/out.pdf")), ReportError);
    // No partial file remains after the failure.
    EXPECT_TRUE(QDir(dir.filePath("locked")).isEmpty());
}

TEST_F(ExportsTest, ACancelledExportLeavesNoFile)
{
    const PreparedReport r = report();
    const QStringList before = filesInDir();
    for (const auto& info : exportFormats()) {
        const QString path = dir.filePath("cancelled." + info.suffix);
        // The progress callback returns false on its first call, and exportReport then returns
        // false for every format.
        EXPECT_FALSE(exportReport(r, info.format, path, [](int, int) { return false; })) << info.name.toStdString();
    }
    // The listing, hidden files included, must match the one taken before any export.
    EXPECT_EQ(filesInDir(), before);
}

} // namespace
