/*
 * Checks that three reports (work orders, clients and stock movements), built from rows seeded
 * here, come out readable. Exported as text or matrix text, they must keep every text whole and
 * each caption beside its value. Printed from the preview to PDF, they must use A4 in their own
 * orientation with the preview's page count. Laid out on their prepared pages, every text must fit
 * its box. ReportFiles seeds the database and changes the default locale in SetUp, and restores
 * the locale in TearDown. Its prepare reselects the chosen report's dataset before preparing it,
 * and write exports to a temporary directory and reads the file back for three parameterized
 * suites.
 */
#include "client/connection/countrylist.h"
#include "client/reports/dtm_reports.h"
#include "client/reports/tests/orderreportfixture.h"

#include "platform/report/exports/exporter.h"
#include "platform/report/textlayout.h"
#include "platform/testsupport/readers.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using tk::client::Tdtm_relats;
using tk::report::ExportFormat;
using tk::report::PreparedReport;

namespace {

// Selects which report prepare builds; every suite below is parameterized by it, directly or
// through its case structs.
enum class Report { Orders, Clients, Movements };

// A note long enough to fill several lines of any page, of words found nowhere else and none the
// beginning of another, so that a word cut short is a word the file does not hold.
QString longNote(const QString& first)
{
    QStringList words{first};
    // Words are appended until the joined text reaches 2000 characters. Each word is the first
    // three letters lowercased, then the index, then 'z': "Information" gives "inf0z", "inf1z",
    // and so on. The trailing 'z' keeps "inf1z" from being the start of "inf10z", so a cut word
    // can never pass as another.
    for (int i = 0; words.join(' ').size() < 2000; ++i)
        words << first.left(3).toLower() + QString::number(i) + 'z';
    return words.join(' ');
}

// A work order with an item, a service line and a part line; a client with long notes; a removal
// from stock: each printed by its report.
class ReportFiles : public OrderReportFixture
{
protected:
    // Built in SetUp from the fixture's geral and relats, and reset in TearDown before the
    // fixture's own teardown runs.
    std::unique_ptr<tk::client::Tdtm_reports> reports;
    QTemporaryDir out;

    // A default-constructed QLocale copies the default in force when the fixture is constructed,
    // before SetUp replaces it; TearDown puts it back so later tests do not inherit the US locale.
    QLocale before;

    void SetUp() override
    {
        OrderReportFixture::SetUp();
        // Dates print as the screens show them: here as a user in the United States sees them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Must come after the base SetUp, which provides geral and relats.
        reports = std::make_unique<tk::client::Tdtm_reports>(*geral, *relats);
        tk::client::fillCountryList(geral->cds_paises(), {"Brazil", "Canada"});

        // The entry time 09:15 is what kOrderLines expects as "12/14/2026 09:15 AM" under the US
        // locale.
        addOrder(Order{1, "2026-12-14 09:15:00.000"});
        exec("update taskarions set c_startdatetime = '2026-12-14 08:30:00.000', "
             "c_enddatetime = '2026-12-14 17:45:30.000' where c_codwork = 1");
        addItem(1, 1);
        exec(QStringLiteral("update items set c_information = '%1'").arg(longNote("Information")));
        addService(1, 1, 1, 5, 2, 10, true);
        // The end time 21:00 must print as "09:00 PM", as kOrderLines expects for the service end.
        exec(QStringLiteral("update workservices set c_startdate = '2026-12-14', c_starttime = '08:30:00', "
                            "c_enddate = '2026-12-15', c_endtime = '21:00:00', c_observacao = '%1'")
                 .arg(longNote("Observation")));
        addPart(1, 1, 1, 3, 2.5);

        // The long address is there so the "Email:" line in kClientLines shows that a long value
        // stays whole on one line.
        exec(QStringLiteral(
                 "update clientes set c_country = 2, c_email = 'service.desk@acme-industrial-supplies.example', "
                 "c_technotes = '%1', c_generalnotes = '%2' where c_codcli = 9")
                 .arg(longNote("Technical"), longNote("General")));

        exec("insert into parts (c_codpart, c_description, c_excluido) values (7, 'Hex bolt M8 x 40', false)");
        // This row is what kMovementLines matches: part 7, quantity 2, balance 10 before and 8
        // after.
        exec("insert into histpart (c_codhist, c_codpart, c_quantidade, c_tipomov, c_saldoantes, c_saldoapos, "
             "c_descri, c_codusu, c_data) values (1, 7, 2, 2, 10, 8, 'note', 1, '2024-03-05 09:00:00.000')");
    }

    void TearDown() override
    {
        reports.reset();
        QLocale::setDefault(before);
        OrderReportFixture::TearDown();
    }

    PreparedReport prepare(Report report)
    {
        switch (report) {
        case Report::Orders:
            // Each case refreshes its report's dataset through the matching selection call, then
            // prepares that report from it.
            Tdtm_relats::Reselect(relats->cds_r_taskarions(), [&] { relats->Selecionar_rel_Taskarion(1); });
            return relats->PrepareOrderReport();
        case Report::Clients:
            Tdtm_relats::Reselect(reports->cds_clientes(), [&] { reports->Selecionar_Todos_Clientes(); });
            return reports->PrepareClientReport();
        case Report::Movements:
            Tdtm_relats::Reselect(relats->cds_r_histpart(),
                                  [&] { relats->Impimir_mov_entre_Datas(kNow.addDays(-1), kNow.addDays(1)); });
            return relats->PrepareMovementReport();
        }
        // Reached only if the value is outside the enumeration, since every enumerator returns
        // above.
        return {};
    }

    QString write(const PreparedReport& report, ExportFormat format)
    {
        // Each call writes the same file name, so a second export in one test overwrites the
        // first.
        const QString path = out.filePath("report.txt");
        // EXPECT rather than ASSERT, so a failed export is recorded and the read below still runs.
        EXPECT_TRUE(tk::report::exportReport(report, format, path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The matrix printer's file is one byte a character.
        return format == ExportFormat::MatrixText ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    }
};

// Whether the text holds each line (a caption and its value, or a row's values, as one reads them).
void expectLines(const QString& text, const std::vector<const char*>& lines)
{
    // MultilineOption makes ^ and $ match at every line start and end, so a pattern can pin a
    // value to the end of its own line; a miss prints the pattern and the whole text.
    for (const char* line : lines)
        EXPECT_TRUE(text.contains(QRegularExpression(line, QRegularExpression::MultilineOption))) << line << "\n"
                                                                                                  << text.toStdString();
}

struct TextFileCase
{
    const char* name;
    Report report;
    ExportFormat format;
    std::vector<const char*> lines;
};

// Lets gtest print a case by its name instead of the struct's bytes.
void PrintTo(const TextFileCase& c, std::ostream* os) { *os << c.name; }

class ReportTextFiles : public ReportFiles, public ::testing::WithParamInterface<TextFileCase>
{
};

// The texts of the report that the file does not hold whole: a word of any text that no word of
// the file is, or a short text (a caption, a value) that no line of the file holds as it stands.
QStringList cutTexts(const PreparedReport& report, const QString& file)
{
    static const QRegularExpression blanks("\\s+");
    const QStringList words = file.split(blanks, Qt::SkipEmptyParts);
    const QSet<QString> fileWords(words.begin(), words.end());
    // Lines split on CR, LF and form feed, so a page break also ends a line.
    const QStringList lines = file.split(QRegularExpression("[\r\n\f]+"));
    QStringList cut;
    for (const auto& page : report.pages)
        for (const auto& item : page.items) {
            if (item.kind != tk::report::PageItem::Kind::Text || item.text.trimmed().isEmpty())
                continue;
            bool whole = true;
            // Every whitespace-separated word of the text must be some word of the file.
            for (const QString& word : item.text.split(blanks, Qt::SkipEmptyParts))
                whole = whole && fileWords.contains(word);
            const QString text = item.text.trimmed();
            // Texts of at most 40 characters must also appear verbatim on one line, so a caption
            // like "Entry Date:" cannot be broken across lines. Longer texts, such as the
            // 2000-character notes, may wrap, so only their words are checked.
            if (whole && text.size() <= 40)
                whole = std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
            if (!whole)
                cut << text.left(60);
        }
    return cut;
}

TEST_P(ReportTextFiles, HoldEveryValueWholeBesideItsCaption)
{
    const PreparedReport report = prepare(GetParam().report);
    ASSERT_GT(report.pageCount(), 0);
    const QString file = write(report, GetParam().format);
    EXPECT_EQ(cutTexts(report, file), QStringList()) << file.toStdString();
    expectLines(file, GetParam().lines);
}

// Patterns are regular expressions: \\s+ allows any padding between a caption and its value. The
// space before the colon in "End Service Date/Time :" is matched exactly as written.
const std::vector<const char*> kOrderLines{
    "Entry Date:\\s+12/14/2026 09:15 AM\\s+Technician:", "Start Date/Time:\\s+12/14/2026 08:30 AM",
    "Not charged hours:\\s+2\\s+End Service", "Start Service Date/Time:\\s+12/14/2026\\s+08:30 AM\\s*$",
    "End Service Date/Time :\\s+12/15/2026\\s+09:00 PM\\s*$"};
const std::vector<const char*> kClientLines{"^\\s*Email:\\s+service.desk@acme-industrial-supplies.example\\s*$",
                                            "^\\s*1\\s+12/14/26 9:15:00 AM\\s*$"};
const std::vector<const char*> kMovementLines{"^\\s*7\\s+03/05/2024 09:00 AM\\s+2\\s+10\\s+8\\s+2\\s*$",
                                              "Page 1 of 1\\s*$"};

// Each report is tried in both text formats, against the same expected lines.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportTextFiles,
    ::testing::Values(TextFileCase{"OrdersAsText", Report::Orders, ExportFormat::Text, kOrderLines},
                      TextFileCase{"OrdersForAMatrixPrinter", Report::Orders, ExportFormat::MatrixText, kOrderLines},
                      TextFileCase{"ClientsAsText", Report::Clients, ExportFormat::Text, kClientLines},
                      TextFileCase{"ClientsForAMatrixPrinter", Report::Clients, ExportFormat::MatrixText, kClientLines},
                      TextFileCase{"MovementsAsText", Report::Movements, ExportFormat::Text, kMovementLines},
                      TextFileCase{"MovementsForAMatrixPrinter", Report::Movements, ExportFormat::MatrixText,
                                   kMovementLines}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrintCase
{
    const char* name;
    Report report;
    bool landscape;
    std::vector<const char*> lines;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintedReports : public ReportFiles, public ::testing::WithParamInterface<PrintCase>
{
};

// Printed from its preview, a report goes to paper of its own size and orientation and the paper
// holds what the preview shows, its right-hand columns and page count included.
TEST_P(PrintedReports, GoOnA4InTheirOwnOrientationWithEveryColumn)
{
    TK_NEED_PROGRAM("pdfinfo");
    TK_NEED_PROGRAM("pdftotext");
    const PreparedReport report = prepare(GetParam().report);
    tk::report::PreviewDialog preview(report);
    preview.show();
    const QString pdf = out.filePath("printed.pdf");
    printToPdf(preview, pdf);

    // A4 in points (1/72 inch): 210 × 297 mm is 595.28 × 841.89. Landscape swaps the two, and the
    // checks allow one point either way.
    const QSizeF a4 = GetParam().landscape ? QSizeF(841.89, 595.28) : QSizeF(595.28, 841.89);
    const QSizeF size = tk::testing::pdfPageSize(pdf);
    EXPECT_NEAR(size.width(), a4.width(), 1);
    EXPECT_NEAR(size.height(), a4.height(), 1);
    // pdfinfo's page count must equal the prepared report's, so printing neither splits nor merges
    // pages.
    EXPECT_EQ(tk::testing::pdfInfo(pdf).value("Pages"), QString::number(report.pageCount()));
    expectLines(tk::testing::pdfText(pdf), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Reports, PrintedReports,
                         ::testing::Values(PrintCase{"Orders", Report::Orders, false, kOrderLines},
                                           PrintCase{"Clients", Report::Clients, false, {"Page 3 of 3\\s*$"}},
                                           PrintCase{"Movements", Report::Movements, true, kMovementLines}),
                         [](const auto& info) { return std::string(info.param.name); });

// The texts of a prepared report that do not fit their boxes: cut at the right or below.
QStringList unreadable(const PreparedReport& report)
{
    QStringList cut;
    for (const auto& page : report.pages)
        for (const auto& item : page.items) {
            if (item.kind != tk::report::PageItem::Kind::Text || item.text.isEmpty())
                continue;
            // Lays the text out as the page would, at its box width and with its word-wrap
            // setting.
            const auto layout = tk::report::layoutText(item.text, item.font, item.rect.width(), item.wordWrap);
            bool fits = true;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // A line fits if its natural width is at most the box width plus one layout unit,
                // and its bottom is at most 0.01 mm below the box. These tolerances absorb
                // rounding between layout units and millimetres.
                fits = fits && line.naturalTextWidth() <= tk::report::mmToLayout(item.rect.width()) + 1
                    && tk::report::layoutToMm(line.y() + line.height()) <= item.rect.height() + 0.01;
            }
            if (!fits)
                cut << item.text.left(40);
        }
    return cut;
}

class ReadableReports : public ReportFiles, public ::testing::WithParamInterface<Report>
{
};

TEST_P(ReadableReports, ShowEveryValueWholeInItsBox)
{
    const PreparedReport report = prepare(GetParam());
    ASSERT_GT(report.pageCount(), 0);
    EXPECT_EQ(unreadable(report), QStringList{});
}

// Names the instances "Orders", "Clients" and "Movements" in test output.
std::string reportName(const ::testing::TestParamInfo<Report>& info)
{
    switch (info.param) {
    case Report::Orders: return "Orders";
    case Report::Clients: return "Clients";
    case Report::Movements: return "Movements";
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(Reports, ReadableReports,
                         ::testing::Values(Report::Orders, Report::Clients, Report::Movements), reportName);

} // namespace
