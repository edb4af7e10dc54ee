// The work-order, client and stock-movement reports in every file format their previews and print
// devices offer, and the work-order list and the company list in every grid export format, each
// file opened by a reader nobody here wrote and the values read back compared with the rows stored.
// The rows hold texts that look like formulas, markup, quotes, tabs, line breaks, accented and
// non-Latin letters and a 2,000-character description. Pictures have no text to read back; the text
// and dot-matrix files are read back by their own tests.
#include "client/reports/dtm_reports.h"
#include "client/reports/reportpreview.h"
#include "client/reports/tests/orderreportfixture.h"

#include "platform/db/query.h"
#include "platform/export/testing/gridreadback.h"
#include "platform/report/exports/exporter.h"
#include "platform/testsupport/readers.h"
#include "platform/ui/forms/listform.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/testing/formdriver.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

using tk::report::ExportFormat;
using tk::report::PreparedReport;
using namespace tk::testing;

namespace {

// A stored text and what the readers of the formats that cannot hold it show instead.
struct Stored
{
    // The text as stored in the database.
    QString text;
    QString printed; // a report prints a tab as a blank
    QString lotus; // code page 437 (base letters, "?"), one line, at most 240 characters
    QString csv; // a formula-like text keeps the "'" that stops a spreadsheet running it
};

// Built by the exporting test helper from a numbered step phrase. The Lotus reading keeps only its
// first 240 characters.
const QString kLong = tk::exporting::testing::longDescription(QStringLiteral("Step %1 of the repair"));
const Stored kQuoted{"He said \"no\" & it's 'done'", "He said \"no\" & it's 'done'", "He said \"no\" & it's 'done'",
                     "He said \"no\" & it's 'done'"};
const Stored kMarkup{"<b>Bolt</b> & <i>nut</i> > 2", "<b>Bolt</b> & <i>nut</i> > 2", "<b>Bolt</b> & <i>nut</i> > 2",
                     "<b>Bolt</b> & <i>nut</i> > 2"};
// Texts starting with =, + or @ look like formulas. CSV keeps them behind a leading apostrophe;
// every other reader shows them unchanged.
const Stored kFormula{"=1+1", "=1+1", "=1+1", "'=1+1"};
const Stored kPlus{"+41", "+41", "+41", "'+41"};
const Stored kAt{"@SUM(A1:A2)", "@SUM(A1:A2)", "@SUM(A1:A2)", "'@SUM(A1:A2)"};
const Stored kAccented{
    QString::fromUtf8("São Paulo, Müller, Ñandú, Ação"), QString::fromUtf8("São Paulo, Müller, Ñandú, Ação"),
    QString::fromUtf8("Sao Paulo, Müller, Ñandú, Açao"), QString::fromUtf8("São Paulo, Müller, Ñandú, Ação")};
// The Lotus reading holds letters its code page lacks only as the third value shows them.
const Stored kNonLatin{QString::fromUtf8("Москва Αθήνα"), QString::fromUtf8("Москва Αθήνα"), "?????? ????α",
                       QString::fromUtf8("Москва Αθήνα")};
// A tab reads back as a blank in every reader, CSV included.
const Stored kTab{"one\ttwo", "one two", "one two", "one two"};
// A line break survives everywhere except in a Lotus cell, which holds one line.
const Stored kLineBreak{"first line\nsecond line", "first line\nsecond line", "first line second line",
                        "first line\nsecond line"};
// Only the Lotus reading cuts the long text.
const Stored kLongText{kLong, kLong, kLong.left(240), kLong};

// Which of the stored texts each report prints.
const QList<Stored> kOrderTexts{kQuoted, kMarkup, kFormula, kPlus, kAt, kAccented, kNonLatin, kTab, kLongText};
// The client report prints the line break but not the markup or the long text; the order report
// prints those two but not the line break.
const QList<Stored> kClientTexts{kQuoted, kFormula, kPlus, kAt, kAccented, kNonLatin, kTab, kLineBreak};
// The movement report prints only the two part descriptions.
const QList<Stored> kMovementTexts{kMarkup, kAccented};

// The text with every blank, tab and line break taken out: page layouts break lines where they must.
QString squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Which report a case prepares.
enum class Report { WorkOrder, Client, Movement };

// How a file of the format is read back, and what it shows of each stored text.
enum class Reader { Sheet, Csv, Worksheet, Pdf, Html, Xhtml, Rtf };

struct Case
{
    const char* name;
    Report report;
    ExportFormat format;
    // How the exported file is read back.
    Reader reader;
};

// Names the case by its name field in test output.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every format of the work-order preview and of the client report's print devices that holds text,
// and the stock-movement report's only output. RTF is read here on one page; the pages of a longer
// RTF are the RTF writer's own tests.
const Case kCases[] = {
    {"WorkOrderPdf", Report::WorkOrder, ExportFormat::Pdf, Reader::Pdf},
    {"WorkOrderHtml", Report::WorkOrder, ExportFormat::Html, Reader::Html},
    {"WorkOrderXlsx", Report::WorkOrder, ExportFormat::Xlsx, Reader::Sheet},
    {"WorkOrderSpreadsheetXml", Report::WorkOrder, ExportFormat::SpreadsheetXml, Reader::Sheet},
    {"WorkOrderCsv", Report::WorkOrder, ExportFormat::Csv, Reader::Csv},
    {"ClientPdf", Report::Client, ExportFormat::Pdf, Reader::Pdf},
    {"ClientHtmlPages", Report::Client, ExportFormat::HtmlPages, Reader::Html},
    {"ClientXhtmlPages", Report::Client, ExportFormat::XhtmlPages, Reader::Xhtml},
    {"ClientRtf", Report::Client, ExportFormat::Rtf, Reader::Rtf},
    {"ClientLotus", Report::Client, ExportFormat::Lotus, Reader::Worksheet},
    {"ClientQuattro", Report::Client, ExportFormat::Quattro, Reader::Worksheet},
    {"ClientXlsx", Report::Client, ExportFormat::Xlsx, Reader::Sheet},
    {"MovementPdf", Report::Movement, ExportFormat::Pdf, Reader::Pdf},
};

// An 8 by 8 PNG filled with one colour, stored as company 1's logo, so the company rows hold a
// real picture.
QByteArray logoPng()
{
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return png;
}

// A work order, a client and a part whose texts are the stored texts above, on a real server.
class ExportReadBackFixture : public OrderReportFixture
{
protected:
    // The exported files go here; QTemporaryDir removes the directory with the fixture.
    QTemporaryDir out;

    // Opens its own session and binds values[i] to :p(i+1), so texts with quotes, tabs and line
    // breaks reach the database as bound values and are never built into the SQL text.
    static void execWith(const QString& sql, const QVariantList& values)
    {
        const auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql(sql);
        for (qsizetype i = 0; i < values.size(); ++i)
            q.setParam(QStringLiteral("p%1").arg(i + 1), values[i]);
        q.execute();
    }

    void SetUp() override
    {
        OrderReportFixture::SetUp();
        // The eight text fields of the fixture's client 9 each get a different stored text, from
        // the accented text to the line break.
        execWith("update clientes set c_nome = :p1, c_firstname = :p2, c_street = :p3, c_estado = :p4, "
                 "c_zipcode = :p5, c_cidade = :p6, c_technotes = :p7, c_generalnotes = :p8 where c_codcli = 9",
                 {kAccented.text, kQuoted.text, kFormula.text, kPlus.text, kAt.text, kNonLatin.text, kTab.text,
                  kLineBreak.text});
        // Category 3 holds the non-Latin text, and both orders below use it.
        execWith("insert into categoria (c_codcatego, c_categoria, c_excluido) values (3, :p1, false)",
                 {kNonLatin.text});
        // Order 1 is scheduled and order 2 is not, so the grid's Scheduled column gets both
        // values. Both orders belong to client 9 and category 3.
        execWith("insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, c_categoria, c_status, "
                 "c_prioridade, c_agendado, c_excluido) values (1, '2024-03-05 08:00:00.000', 9, :p1, 3, 1, 0, true, "
                 "false), (2, '2024-03-05 09:00:00.000', 9, :p2, 3, 1, 0, false, false)",
                 {kQuoted.text, kFormula.text});
        // The item's information holds the long text.
        execWith("insert into items (c_codorder, c_seqitem, c_description, c_information, c_status, c_excluido) "
                 "values (1, 1, :p1, :p2, 1, false)",
                 {kFormula.text, kLong});
        // Service 5 is charged by the hour at 10. The work service below books 2 charged hours on
        // it, with the tab text as its note.
        execWith("insert into serviceslist (c_codservice, c_descricao, c_valorcobrado, c_cobradoporhora, c_excluido) "
                 "values (5, :p1, 10, true, false)",
                 {kAt.text});
        execWith("insert into workservices (c_codorder, c_seqitem, c_seqservice, c_codtaxaservico, c_horascobradas, "
                 "c_horasnaocobradas, c_observacao, c_excluido) values (1, 1, 1, 5, 2, 0, :p1, false)",
                 {kTab.text});
        // Two supplies of part 7 on item 1: 3 at 2.5, then 1 at 1.
        execWith("insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_preco, c_desc, "
                 "c_excluido) values (1, 1, 1, 7, 3, 2.5, :p1, false), (1, 1, 2, 7, 1, 1, :p2, false)",
                 {kMarkup.text, kPlus.text});
        // Parts 7 and 8 carry the markup and accented texts that the movement report prints.
        execWith("insert into parts (c_codpart, c_description, c_excluido) values (7, :p1, false), (8, :p2, false)",
                 {kMarkup.text, kAccented.text});
        // One movement per part on the same day, both inside the range the movement case selects;
        // nothing here needs binding.
        exec("insert into histpart (c_codhist, c_codpart, c_quantidade, c_tipomov, c_saldoantes, c_saldoapos, "
             "c_descri, c_codusu, c_data) values (1, 7, 2, 2, 10, 8, 'note', 1, '2024-03-05 09:00:00.000'), "
             "(2, 8, 5, 1, 0, 5, 'note', 1, '2024-03-05 10:00:00.000')");
        // Company 1 is active, with the markup text as its name and the PNG as its logo. Company 2
        // is inactive and has no logo, which gives the grid an empty Logo cell.
        execWith("insert into corporate (c_codemp, c_empresa, c_details, c_logo, c_ativa) values "
                 "(1, :p1, 'Main street 1', :p2, true), (2, 'Old name', 'Gone', null, false)",
                 {kMarkup.text, logoPng()});
    }

    PreparedReport prepare(Report report)
    {
        using tk::client::Tdtm_relats;
        // Each report reselects its own dataset around its selection call before preparing.
        switch (report) {
        case Report::WorkOrder:
            Tdtm_relats::Reselect(relats->cds_r_taskarions(), [&] { relats->Selecionar_rel_Taskarion(1); });
            return relats->PrepareOrderReport();
        case Report::Client: {
            // A client module just for this preparation, destroyed when the case returns.
            tk::client::Tdtm_reports reports(*geral, *relats);
            Tdtm_relats::Reselect(reports.cds_clientes(), [&] { reports.Selecionar_Todos_Clientes(); });
            return reports.PrepareClientReport();
        }
        case Report::Movement:
            Tdtm_relats::Reselect(relats->cds_r_histpart(), [&] {
                // The range covers the whole day on which both movements were stored.
                relats->Impimir_mov_entre_Datas(QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                                                QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
            });
            return relats->PrepareMovementReport();
        }
        // Not reached for the three values; keeps every path returning.
        return {};
    }
};

class ReportReadBack : public ExportReadBackFixture, public ::testing::WithParamInterface<Case>
{
protected:
    // Every text the reader finds in the files, one string; checked by the format's checker first.
    QString documentText(const QStringList& files, Reader reader)
    {
        QString text;
        for (const QString& file : files) {
            switch (reader) {
            case Reader::Pdf:
                // Each format's checker must find no problems before the file's text counts.
                EXPECT_EQ(pdfProblems(file), QString());
                text += pdfText(file);
                break;
            case Reader::Html:
            case Reader::Xhtml:
                // The word processor lays positioned boxes over each other; the spreadsheet reads
                // the page's text in order, as a browser shows it.
                EXPECT_EQ(reader == Reader::Html ? htmlProblems(file) : xmlProblems(file), QString());
                // Each cell's text is followed by a blank, so neighbouring cells never run
                // together.
                for (const auto& row : officeSheet(file, QStringLiteral("HTML (StarCalc)")))
                    for (const SheetCell& cell : row)
                        text += cell.text + u' ';
                break;
            // RTF and any other reader take the page text.
            default: text += officePageText(file); break;
            }
        }
        return text;
    }
};

TEST_P(ReportReadBack, EveryStoredTextReadsBackAsStored)
{
    const Case& c = GetParam();
    const PreparedReport report = prepare(c.report);
    // The stored texts this report prints.
    const QList<Stored>& texts = c.report == Report::WorkOrder ? kOrderTexts
        : c.report == Report::Client                           ? kClientTexts
                                                               : kMovementTexts;
    // The file suffix of the format from the exporter's table; a format missing there gives an
    // empty suffix.
    const QString suffix = [&] {
        for (const auto& info : tk::report::exportFormats())
            if (info.format == c.format)
                return info.suffix;
        return QString();
    }();
    const QString path = out.filePath(QStringLiteral("report.") + suffix);
    ASSERT_TRUE(exportReport(report, c.format, path));
    // The names of every file the export wrote, from the path and the page count.
    const QStringList files = tk::report::exportFileNames(c.format, path, report.pageCount());

    // Spreadsheet readers compare whole cells, so each expected text must be a cell of its own.
    if (c.reader == Reader::Sheet || c.reader == Reader::Csv || c.reader == Reader::Worksheet) {
        // CSV needs its filter options and Excel 2003 XML needs its filter name; the other sheets
        // open with the reader's default.
        const Sheet sheet = c.reader == Reader::Csv
            ? officeSheet(path, QStringLiteral("Text - txt - csv (StarCalc):59,34,76,1"))
            : (c.reader == Reader::Sheet && c.format == ExportFormat::SpreadsheetXml
                   ? officeSheet(path, QStringLiteral("MS Excel 2003 XML"))
                   : officeSheet(path));
        QList<SheetCell> cells;
        for (const auto& row : sheet)
            cells << row;
        for (const Stored& s : texts) {
            // CSV expects the apostrophe-guarded text, the worksheets the Lotus reading, and the
            // sheets the printed text.
            const QString shown = c.reader == Reader::Csv ? s.csv : c.reader == Reader::Worksheet ? s.lotus : s.printed;
            // The second field tells a text cell from a number, as the code check below shows.
            EXPECT_TRUE(cells.contains(SheetCell{shown, true}))
                << "not read back as a text cell: " << shown.left(80).toStdString() << " among " << [&] {
                       QStringList near;
                       for (const SheetCell& cell : cells)
                           if (cell.text.contains(shown.left(3)))
                               near << cell.text.left(80);
                       return near.join(" | ").toStdString();
                   }();
        }
        // The work order's code is 1 and the client's is 9; either must read back as a number, not
        // as text.
        const QString code = c.report == Report::WorkOrder ? QStringLiteral("1") : QStringLiteral("9");
        EXPECT_TRUE(cells.contains(SheetCell{code, false})) << "the code stays a number";
        return;
    }
    // Page formats break lines wherever they must, so both sides are compared without any
    // whitespace; a tab and a blank then compare equal as well.
    const QString read = squeezed(documentText(files, c.reader));
    for (const Stored& s : texts)
        EXPECT_TRUE(read.contains(squeezed(s.printed))) << "not read back: " << s.printed.left(80).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportReadBack, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the grids

enum class Grid { WorkOrders, Companies };

struct GridCase
{
    const char* name;
    Grid grid;
    const char* option; // in "Print to File"
    tk::exporting::ExportFormat format;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridReadBack : public ExportReadBackFixture, public ::testing::WithParamInterface<GridCase>
{
protected:
    // "Print Grid" from the grid's menu, answering "Print to File" and its file dialog.
    void printGrid(tk::ui::DataGrid& grid, const QString& option, const QString& file)
    {
        // Answers each modal dialog opened while printing. A file dialog gets the file and is
        // accepted; any other dialog has the option chosen and Print pressed.
        tk::ui::ScopedModalHandler answer([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                files->selectFile(file);
                static_cast<QDialog*>(files)->accept();
                return;
            }
            tk::ui::testing::findButton(dialog, option).click();
            tk::ui::testing::clickButton(dialog, "&Print");
        });
        ASSERT_NE(grid.popupMenu(), nullptr);
        // Triggering Print Grid opens the dialogs the handler answers, and the handler lives until
        // printGrid returns.
        for (QAction* action : grid.popupMenu()->actions())
            if (action->text() == "Print Grid")
                action->trigger();
    }

    // The texts of the row whose cell in column `key` reads `value`.
    static QStringList rowWhere(const Sheet& sheet, int key, const QString& value)
    {
        // Returns the first row whose key cell matches, or an empty list, so value() on a missing
        // row gives empty strings.
        for (const auto& row : sheet)
            if (row.value(key).text == value) {
                QStringList texts;
                for (const auto& cell : row)
                    texts << cell.text;
                return texts;
            }
        return {};
    }
};

TEST_P(GridReadBack, PicturesAndTextsReadBackAsStored)
{
    const GridCase& c = GetParam();
    // The extension follows the grid export format.
    const QString file = out.filePath(QStringLiteral("grid.") + tk::exporting::exportExtension(c.format));
    Sheet sheet;
    if (c.grid == Grid::WorkOrders) {
        createWindow();
        printGrid(window->cxGrid1(), c.option, file);
        sheet = tk::exporting::testing::readGridFile(file, c.format);
        const QStringList captions = tk::exporting::testing::captionsOf(sheet);
        // Columns are found by caption, not position; a missing caption gives -1, which fails the
        // check below.
        const int code = int(captions.indexOf("Taskarion"));
        const int description = int(captions.indexOf("Description"));
        const int scheduled = int(captions.indexOf("Scheduled"));
        const int client = int(captions.indexOf("Client"));
        ASSERT_GE(std::min({code, description, scheduled, client}), 0) << captions.join('|').toStdString();
        const QStringList first = rowWhere(sheet, code, "1");
        const QStringList second = rowWhere(sheet, code, "2");
        EXPECT_EQ(first.value(description), kQuoted.text);
        EXPECT_EQ(first.value(client), kAccented.text);
        EXPECT_EQ(first.value(scheduled), "True") << "a picture column exports its value";
        EXPECT_EQ(second.value(scheduled), "False");
        // Text cannot mark a cell as text: a formula-like text is guarded there as in CSV.
        EXPECT_EQ(second.value(description),
                  c.format == tk::exporting::ExportFormat::Text ? kFormula.csv : kFormula.text)
            << "never run as a formula";
    } else {
        createWindow();
        // The company list opens as a modal ListForm inside ShowList. The handler prints its grid
        // and then closes it, so the file exists when ShowList returns.
        tk::ui::ScopedModalHandler lists([&](QDialog& dialog) {
            auto* list = qobject_cast<tk::ui::ListForm*>(&dialog);
            ASSERT_NE(list, nullptr);
            printGrid(*list->grid(), c.option, file);
            dialog.reject();
        });
        QString name;
        bool picked = false;
        window->commands().ShowList(tk::client::EntityKind::Company, 2, name, picked);
        sheet = tk::exporting::testing::readGridFile(file, c.format);
        const QStringList captions = tk::exporting::testing::captionsOf(sheet);
        const int company = int(captions.indexOf("Company Name"));
        const int logo = int(captions.indexOf("Logo"));
        const int active = int(captions.indexOf("Active"));
        ASSERT_GE(std::min({company, logo, active}), 0) << captions.join('|').toStdString();
        const QStringList current = rowWhere(sheet, company, kMarkup.text);
        const QStringList old = rowWhere(sheet, company, "Old name");
        ASSERT_FALSE(current.isEmpty());
        EXPECT_EQ(current.value(active), "True") << "a picture column exports its value";
        EXPECT_EQ(current.value(logo), "(Blob)") << "a stored picture is exported as the grid names a stored value";
        EXPECT_EQ(old.value(active), "False");
        // Company 2 has no logo, so its cell is empty.
        EXPECT_EQ(old.value(logo), "");
    }
}

using GridFormat = tk::exporting::ExportFormat;

// The options are the captions of the Print to File dialog; each of the two grids is exported in
// all four grid formats.
INSTANTIATE_TEST_SUITE_P(Grids, GridReadBack,
                         ::testing::Values(GridCase{"WorkOrdersExcel", Grid::WorkOrders, "Excel File",
                                                    GridFormat::Excel},
                                           GridCase{"WorkOrdersHtml", Grid::WorkOrders, "HTML file", GridFormat::Html},
                                           GridCase{"WorkOrdersText", Grid::WorkOrders, "TXT File", GridFormat::Text},
                                           GridCase{"WorkOrdersXml", Grid::WorkOrders, "XML File", GridFormat::Xml},
                                           GridCase{"CompaniesExcel", Grid::Companies, "Excel File", GridFormat::Excel},
                                           GridCase{"CompaniesHtml", Grid::Companies, "HTML file", GridFormat::Html},
                                           GridCase{"CompaniesText", Grid::Companies, "TXT File", GridFormat::Text},
                                           GridCase{"CompaniesXml", Grid::Companies, "XML File", GridFormat::Xml}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
