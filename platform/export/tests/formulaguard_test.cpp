// Texts a spreadsheet would run as formulas, written by the writers of formats that cannot mark a
// cell as text (the grid's tab-separated text, CSV) and opened in the office suite's spreadsheet: each
// shows as the text it is, behind the "'" that guards it, and never as a formula's result. A plain
// number stays unguarded.
#include "platform/export/exporttable.h"
#include "platform/export/exporttarget.h"
#include "platform/export/exportwriter.h"
#include "platform/export/sheetwriter.h"

#include "platform/testsupport/readers.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tk::exporting;
using tk::testing::Sheet;
using tk::testing::SheetCell;

namespace {

const QString kFormulas[] = {
    QStringLiteral("=1+2"),
    QStringLiteral("@SUM(A1)"),
    QStringLiteral("+cmd|' /C calc'!A0"),
    QStringLiteral("=HYPERLINK(\"http://example.com/\",\"click\")"),
    QStringLiteral("-2+3"),
    QStringLiteral("=A1&\"x\""),
};
const QString kPlainNumber = QStringLiteral("-12.50");

// A writer of one kind of file, and how the spreadsheet is told to open it.
struct Writer
{
    const char* name;
    const char* suffix;
    const char* importFilter;
    // Writes a caption row ("Name", "Value"), then one row per text.
    std::function<void(const QStringList& texts, const QString& file)> write;
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

void writeGridText(const QStringList& texts, const QString& file)
{
    Table t;
    t.columns = {{"Name", "C_Name"}, {"Value", "C_Value"}};
    for (qsizetype i = 0; i < texts.size(); ++i)
        t.rows.append({{QString::number(i), i}, {texts[i], texts[i]}});
    writeExport(t, ExportFormat::Text, file);
}

void writeCsv(const QStringList& texts, const QString& file)
{
    ExportTarget target(file);
    const auto sheet = sheetWriter(SheetFormat::Csv, target, {int(texts.size()) + 1, 2, {}, {}, {}, {}});
    sheet->text(0, 0, QStringLiteral("Name"));
    sheet->text(0, 1, QStringLiteral("Value"));
    for (int i = 0; i < int(texts.size()); ++i) {
        sheet->number(i + 1, 0, tk::values::ShownValue::number(i), QString::number(i));
        sheet->text(i + 1, 1, texts[i]);
    }
    sheet->finish();
    target.commit();
}

const Writer kWriters[] = {
    // Tab-separated, as the spreadsheet opens a text file by default.
    {"GridText", "txt", "Text - txt - csv (StarCalc):9,34,76,1", writeGridText},
    {"Csv", "csv", "Text - txt - csv (StarCalc):59,34,76,1", writeCsv},
};

class FormulaGuard : public ::testing::TestWithParam<Writer>
{
protected:
    QTemporaryDir dir;
};

TEST_P(FormulaGuard, TheSpreadsheetShowsEveryFormulaLikeTextAsTextAndRunsNone)
{
    TK_NEED_PROGRAM("soffice");
    const Writer& writer = GetParam();
    QStringList texts(std::begin(kFormulas), std::end(kFormulas));
    texts << kPlainNumber;
    const QString file = dir.filePath(QStringLiteral("formulas.") + QLatin1String(writer.suffix));
    writer.write(texts, file);

    const Sheet sheet = tk::testing::officeSheet(file, QLatin1String(writer.importFilter));
    ASSERT_EQ(sheet.size(), texts.size() + 1) << "the caption and a row per text";
    for (size_t i = 0; i < std::size(kFormulas); ++i)
        EXPECT_EQ(sheet[qsizetype(i) + 1].value(1), (SheetCell{u'\'' + kFormulas[i], true}))
            << "a text, not a formula: " << kFormulas[i].toStdString();
    const SheetCell number = sheet.last().value(1);
    EXPECT_FALSE(number.isText) << "a plain number stays a number";
    EXPECT_EQ(number.text.toDouble(), -12.5);
}

INSTANTIATE_TEST_SUITE_P(Writers, FormulaGuard, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
