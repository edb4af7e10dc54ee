// The work-order report as an Excel workbook, a Lotus and a Quattro worksheet and a dot-matrix text,
// each opened by a reader nobody here wrote: the office suite prints the workbook on as many pages
// as the preview has, openpyxl finds its money, dates, fills and paper as the page shows them, the
// worksheets keep texts that look like numbers as texts, and the matrix lines fit the carriage.
#include "client/reports/dtm_reports.h"
#include "client/reports/tests/orderreportfixture.h"

#include "platform/report/exports/exporter.h"
#include "platform/testsupport/readers.h"
#include "platform/testsupport/workbookreader.h"
#include "platform/values/displayformat.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using tk::client::Tdtm_relats;
using tk::report::ExportFormat;
using tk::report::PreparedReport;
using namespace tk::testing;

namespace {

constexpr int kOrders = 9;

// Work orders of an item each, with a service line of price 10 charged in full, hours with start and
// end, and a part line of 3 at 2.50: enough for a report of about a dozen pages.
class SheetExport : public OrderReportFixture
{
protected:
    QTemporaryDir out;

    void SetUp() override
    {
        OrderReportFixture::SetUp();
        for (int o = 1; o <= kOrders; ++o) {
            addOrder(Order{o, "2026-12-14 09:15:00.000"});
            addItem(o, 1);
            addService(o, 1, 1, 5, 2, 10, false);
            addPart(o, 1, 1, 3, 2.5);
        }
        exec("update taskarions set c_startdatetime = '2026-12-14 08:30:00.000', "
             "c_enddatetime = '2026-12-15 17:45:30.000'");
        exec("update workservices set c_startdate = '2026-12-14', c_starttime = '08:30:00', "
             "c_enddate = '2026-12-15', c_endtime = '17:45:30'");
    }

    PreparedReport prepare()
    {
        Tdtm_relats::Reselect(relats->cds_r_taskarions(), [&] { relats->Imprimir_ordens_todas(); });
        return relats->PrepareOrderReport();
    }

    QString write(const PreparedReport& report, ExportFormat format, const QString& name)
    {
        const QString path = out.filePath(name);
        EXPECT_TRUE(tk::report::exportReport(report, format, path));
        return path;
    }
};

// The cell right of the first cell that reads `caption`, in the sheets' order.
const WorkbookCell* valueBeside(const QList<WorkbookSheet>& sheets, const QString& caption)
{
    for (const WorkbookSheet& sheet : sheets)
        for (const WorkbookCell& cell : sheet.cells)
            if (cell.value == caption) {
                const WorkbookCell* nearest = nullptr;
                for (const WorkbookCell& other : sheet.cells)
                    if (other.row == cell.row && other.column > cell.column && !other.value.isEmpty()
                        && (!nearest || other.column < nearest->column))
                        nearest = &other;
                return nearest;
            }
    return nullptr;
}

TEST_F(SheetExport, TheWorkbookPrintsOnAsManyPagesAsThePreviewShows)
{
    TK_NEED_PROGRAM("soffice");
    TK_NEED_PROGRAM("pdfinfo");
    const PreparedReport report = prepare();
    ASSERT_GE(report.pageCount(), 8);
    const QString xlsx = write(report, ExportFormat::Xlsx, "orders.xlsx");
    const int printed = officePageCount(xlsx);
    EXPECT_GE(printed, report.pageCount() * 0.9) << "the preview has " << report.pageCount();
    EXPECT_LE(printed, report.pageCount() * 1.1) << "the preview has " << report.pageCount();

    const QList<WorkbookSheet> sheets = readWorkbook(xlsx);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].paper, 9) << "A4";
    EXPECT_EQ(sheets[0].orientation, "portrait");
    EXPECT_EQ(sheets[0].breaks.size(), report.pageCount() - 1) << "a page break after every page but the last";
    EXPECT_FALSE(sheets[0].columnWidths.isEmpty());
}

// What a caption's value reads as in the workbook: its type, whether a date, and the decimals its
// number format shows.
struct ValueCase
{
    const char* name;
    const char* caption;
    const char* type;
    bool isDate;
    const char* value;
    const char* formatHas; // a piece of the number format
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class SheetValues : public SheetExport, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(SheetValues, ReadBackAsNumbersAndDatesShownAsOnThePage)
{
    const ValueCase& c = GetParam();
    const QList<WorkbookSheet> sheets = readWorkbook(write(prepare(), ExportFormat::Xlsx, "values.xlsx"));
    const WorkbookCell* cell = valueBeside(sheets, c.caption);
    ASSERT_NE(cell, nullptr) << "nothing beside " << c.caption;
    EXPECT_EQ(cell->type, c.type);
    EXPECT_EQ(cell->isDate, c.isDate);
    EXPECT_EQ(cell->value, c.value);
    EXPECT_TRUE(cell->numberFormat.contains(c.formatHas)) << cell->numberFormat.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    WorkOrders, SheetValues,
    ::testing::Values(ValueCase{"ServicePriceHasTwoDecimals", "Service Price:", "n", false, "10", "0.00"},
                      ValueCase{"PartPriceHasTwoDecimals", "Price:", "n", false, "2.5", "0.00"},
                      ValueCase{"PartTotalHasTwoDecimals", "Total:", "n", false, "7.5", "0.00"},
                      ValueCase{"ChargedHoursAreANumber", "Charged Hours:", "n", false, "5", "General"},
                      ValueCase{"EntryDateIsADateTime", "Entry Date:", "d", true, "2026-12-14 09:15:00", "yy"},
                      ValueCase{"ServiceStartIsADate", "Start Service Date/Time:", "d", true, "2026-12-14 00:00:00",
                                "yy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetExport, BoxesAndTextBackgroundsAreCellFills)
{
    const QList<WorkbookSheet> sheets = readWorkbook(write(prepare(), ExportFormat::Xlsx, "fills.xlsx"));
    ASSERT_FALSE(sheets.isEmpty());
    QSet<QString> fills;
    for (const WorkbookCell& cell : sheets[0].cells)
        fills << cell.fill;
    EXPECT_TRUE(fills.contains("FFFFE1")) << "the order's and the item summary's info-tip boxes";
    EXPECT_TRUE(fills.contains("C0DCC0")) << "the pale green descriptions";
    const WorkbookCell* number = valueBeside(sheets, "Taskarion Nº:");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->fill, "FFFFE1") << "a text on a box shows the box's fill";
}

} // namespace

namespace {

struct WorksheetCase
{
    const char* name;
    ExportFormat format;
    const char* suffix;
};

void PrintTo(const WorksheetCase& c, std::ostream* os) { *os << c.name; }

class ClientWorksheets : public SheetExport, public ::testing::WithParamInterface<WorksheetCase>
{
};

// Lotus and Quattro keep a client's zip code and phone as the texts they are, leading zero and all,
// and write a sign their code page lacks in a form one can read.
TEST_P(ClientWorksheets, KeepTextsThatLookLikeNumbersAsTexts)
{
    TK_NEED_PROGRAM("soffice");
    exec(QString::fromUtf8("update clientes set c_zipcode = '02134', c_phone1 = '0800123456', "
                           "c_street = 'Fee € 5' where c_codcli = 9"));
    tk::client::Tdtm_reports reports(*geral, *relats);
    Tdtm_relats::Reselect(reports.cds_clientes(), [&] { reports.Selecionar_Todos_Clientes(); });
    const QString file =
        write(reports.PrepareClientReport(), GetParam().format, QString("clients.") + GetParam().suffix);
    QList<SheetCell> cells;
    for (const auto& row : officeSheet(file))
        cells << row;
    EXPECT_TRUE(cells.contains(SheetCell{"02134", true})) << "the zip code";
    EXPECT_TRUE(cells.contains(SheetCell{"0800123456", true})) << "the phone";
    EXPECT_TRUE(cells.contains(SheetCell{"Fee EUR 5", true})) << "the street";
    EXPECT_TRUE(cells.contains(SheetCell{"9", false})) << "the client's code stays a number";
}

INSTANTIATE_TEST_SUITE_P(Clients, ClientWorksheets,
                         ::testing::Values(WorksheetCase{"Lotus", ExportFormat::Lotus, "wk1"},
                                           WorksheetCase{"Quattro", ExportFormat::Quattro, "wq1"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The lines of a dot-matrix file, pages parted by form feeds.
QStringList matrixLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(file.readAll()).split(QRegularExpression("\r\n|\f"));
}

// Every line of every report fits an 80-column carriage at 10 characters an inch, a landscape page
// and values longer than their places included, and nothing is cut to make it fit.
TEST_F(SheetExport, MatrixLinesFitEightyColumns)
{
    exec("update taskarions set c_shortdescription = 'Replace the compressor of the walk-in cold room and test "
         "the thermostat, the door seals and the alarm relay before handing over'");
    exec("update serviceslist set c_valorcobrado = 1234567.5");
    exec("update clientes set c_phone1 = '0800123456'");
    exec("insert into parts (c_codpart, c_description, c_excluido) values (7, 'Hex bolt M8 x 40', false)");
    exec("insert into histpart (c_codhist, c_codpart, c_quantidade, c_tipomov, c_saldoantes, c_saldoapos, "
         "c_descri, c_codusu, c_data) values (1, 7, 123456.25, 2, 1234567.75, 1111111.5, 'note', 1, "
         "'2026-12-14 09:00:00.000')");
    tk::client::Tdtm_reports reports(*geral, *relats);
    Tdtm_relats::Reselect(reports.cds_clientes(), [&] { reports.Selecionar_Todos_Clientes(); });
    Tdtm_relats::Reselect(relats->cds_r_histpart(), [&] {
        relats->Impimir_mov_entre_Datas(QDateTime(QDate(2026, 12, 14), QTime(0, 0)),
                                        QDateTime(QDate(2026, 12, 14), QTime(23, 59)));
    });
    struct Printed
    {
        const char* name;
        PreparedReport report;
        QStringList whole; // values longer than their places, each on one line
    };
    const QString entered = tk::values::dateTimeText(QDateTime(QDate(2026, 12, 14), QTime(9, 15)));
    const Printed printed[] = {{"orders", prepare(), {"1,234,567.50", entered}},
                               {"clients", reports.PrepareClientReport(), {"0800123456"}},
                               {"movements", relats->PrepareMovementReport(), {"1234567.75", "123456.25"}}};
    for (const auto& [name, report, whole] : printed) {
        const QStringList lines = matrixLines(write(report, ExportFormat::MatrixText, QString(name) + ".prn"));
        for (const QString& line : lines)
            EXPECT_LE(line.size(), 80) << name << ": " << line.toStdString();
        for (const QString& text : whole)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); }))
                << name << " lacks " << text.toStdString();
        const QString words = lines.join(' ').simplified();
        if (QString(name) == "orders") {
            EXPECT_TRUE(words.contains("the thermostat, the door seals and the alarm relay before handing over"));
        }
    }
}

} // namespace
