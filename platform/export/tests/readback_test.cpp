// Every writer's file opened by a reader nobody here wrote, the values read back compared with the
// values written: texts that look like formulas or numbers, markup, quotes, tabs, line breaks,
// accented and non-Latin letters and a long description. Where a format cannot hold a character,
// the table below says what the reader shows instead.
#include "platform/export/exporttable.h"
#include "platform/export/exporttarget.h"
#include "platform/export/exportwriter.h"
#include "platform/export/sheetwriter.h"
#include "platform/export/testing/gridreadback.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tk::exporting;
using namespace tk::testing;

namespace {

// A value and what each kind of reader shows for it.
struct Value
{
    const char* name;
    QString stored;
    QString lotus; // Lotus and Quattro: code page 437 ("?" or base letters), one line, 240 characters
    QString oneLine; // grid text: a cell is one line between tabs, guarded as CSV is
    QString csv; // a formula-like text carries the "'" that keeps a spreadsheet from running it
    QString html; // a page shows a tab as a blank
    bool csvNumber = false; // CSV cannot mark a text as text: digits are read as a number
};

const QString kLong = tk::exporting::testing::longDescription(QStringLiteral("Line %1 of the description"));

const Value kValues[] = {
    {"Quotes", "He said \"no\" & it's 'done'", "He said \"no\" & it's 'done'", "He said \"no\" & it's 'done'",
     "He said \"no\" & it's 'done'", "He said \"no\" & it's 'done'"},
    {"Markup", "<b>bold</b> & <i>x</i> > y", "<b>bold</b> & <i>x</i> > y", "<b>bold</b> & <i>x</i> > y",
     "<b>bold</b> & <i>x</i> > y", "<b>bold</b> & <i>x</i> > y"},
    {"Tab", "one\ttwo", "one two", "one two", "one\ttwo", "one two"},
    {"LineBreak", "one\ntwo", "one two", "one two", "one\ntwo", "one\ntwo"},
    {"Accented", QString::fromUtf8("São Paulo, Müller, Ñandú, Ação"),
     QString::fromUtf8("Sao Paulo, Müller, Ñandú, Açao"), QString::fromUtf8("São Paulo, Müller, Ñandú, Ação"),
     QString::fromUtf8("São Paulo, Müller, Ñandú, Ação"), QString::fromUtf8("São Paulo, Müller, Ñandú, Ação")},
    {"NonLatin", QString::fromUtf8("東京 Москва 😀"), "?? ?????? ?", QString::fromUtf8("東京 Москва 😀"),
     QString::fromUtf8("東京 Москва 😀"), QString::fromUtf8("東京 Москва 😀")},
    {"LongDescription", kLong, kLong.left(240), kLong, kLong, kLong},
    {"Formula", "=1+1", "=1+1", "'=1+1", "'=1+1", "=1+1"},
    {"Plus", "+41", "+41", "'+41", "'+41", "+41"},
    {"AtFunction", "@SUM(A1:A2)", "@SUM(A1:A2)", "'@SUM(A1:A2)", "'@SUM(A1:A2)", "@SUM(A1:A2)"},
    {"Digits", "00123", "00123", "00123", "123", "00123", true},
};

enum class Shows { Exactly, Lotus, OneLine, Csv, Html };

QString shown(const Value& v, Shows shows)
{
    switch (shows) {
    case Shows::Exactly: return v.stored;
    case Shows::Lotus: return v.lotus;
    case Shows::OneLine: return v.oneLine;
    case Shows::Csv: return v.csv;
    case Shows::Html: return v.html;
    }
    return {};
}

// One cell per value under a caption, beside the value's name, and a number at the end.
constexpr double kNumber = 1234.5;

// A writer and the reader of its files.
struct Format
{
    const char* name;
    const char* suffix;
    Shows shows;
    std::function<void(const QString& file)> write;
    std::function<Sheet(const QString& file)> read;
    bool numbersAreValues = true; // whether the reader tells a number from a text
};

void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

void writeSheet(SheetFormat format, const QString& file)
{
    ExportTarget target(file);
    SheetShape shape;
    shape.rows = int(std::size(kValues)) + 2;
    shape.columns = 2;
    shape.title = QStringLiteral("Bad input");
    const auto sheet = sheetWriter(format, target, shape);
    sheet->text(0, 0, QStringLiteral("Name"));
    sheet->text(0, 1, QStringLiteral("Value"));
    int row = 1;
    for (const Value& v : kValues) {
        sheet->text(row, 0, QString::fromLatin1(v.name));
        sheet->text(row++, 1, v.stored);
    }
    sheet->text(row, 0, QStringLiteral("Number"));
    sheet->number(row, 1, tk::values::ShownValue::number(kNumber), QStringLiteral("1234.5"));
    sheet->finish();
    target.commit();
}

void writeGrid(ExportFormat format, const QString& file)
{
    Table t;
    t.columns = {{"Name", "C_Name"}, {"Value", "C_Value"}};
    for (const Value& v : kValues)
        t.rows.append({{QString::fromLatin1(v.name), QString::fromLatin1(v.name)}, {v.stored, v.stored}});
    t.rows.append({{"Number", "Number"}, {"1234.5", kNumber}});
    writeExport(t, format, file);
}

Sheet readGrid(ExportFormat format, const QString& file) { return tk::exporting::testing::readGridFile(file, format); }

const Format kFormats[] = {
    {"Xlsx", "xlsx", Shows::Exactly, [](const QString& f) { writeSheet(SheetFormat::Xlsx, f); },
     [](const QString& f) { return officeSheet(f); }},
    {"SpreadsheetXml", "xml", Shows::Exactly, [](const QString& f) { writeSheet(SheetFormat::SpreadsheetXml, f); },
     [](const QString& f) {
         EXPECT_EQ(xmlProblems(f), QString());
         return officeSheet(f, QStringLiteral("MS Excel 2003 XML"));
     }},
    {"Csv", "csv", Shows::Csv, [](const QString& f) { writeSheet(SheetFormat::Csv, f); },
     [](const QString& f) { return officeSheet(f, QStringLiteral("Text - txt - csv (StarCalc):59,34,76,1")); }},
    {"Lotus", "wk1", Shows::Lotus, [](const QString& f) { writeSheet(SheetFormat::Lotus, f); },
     [](const QString& f) { return officeSheet(f); }},
    {"Quattro", "wq1", Shows::Lotus, [](const QString& f) { writeSheet(SheetFormat::Quattro, f); },
     [](const QString& f) { return officeSheet(f); }},
    {"GridExcel", "xlsx", Shows::Exactly, [](const QString& f) { writeGrid(ExportFormat::Excel, f); },
     [](const QString& f) { return readGrid(ExportFormat::Excel, f); }},
    {"GridHtml", "html", Shows::Html, [](const QString& f) { writeGrid(ExportFormat::Html, f); },
     [](const QString& f) { return readGrid(ExportFormat::Html, f); }},
    {"GridXml", "xml", Shows::Exactly, [](const QString& f) { writeGrid(ExportFormat::Xml, f); },
     [](const QString& f) { return readGrid(ExportFormat::Xml, f); }, false},
    {"GridText", "txt", Shows::OneLine, [](const QString& f) { writeGrid(ExportFormat::Text, f); },
     [](const QString& f) { return readGrid(ExportFormat::Text, f); }, false},
};

class ReadBack : public ::testing::TestWithParam<Format>
{
protected:
    QTemporaryDir dir;
};

TEST_P(ReadBack, EveryValueReadsBackAsWrittenAndNeverAsAFormula)
{
    const Format& format = GetParam();
    const QString file = dir.filePath(QStringLiteral("bad input.") + QLatin1String(format.suffix));
    format.write(file);
    const Sheet sheet = format.read(file);
    ASSERT_EQ(sheet.size(), qsizetype(std::size(kValues)) + 2) << "the caption, a row per value and the number";
    EXPECT_EQ(sheet[0].value(1), (SheetCell{"Value", true}));
    for (size_t i = 0; i < std::size(kValues); ++i) {
        const Value& v = kValues[i];
        const QList<SheetCell>& row = sheet[qsizetype(i) + 1];
        EXPECT_EQ(row.value(0).text, QString::fromLatin1(v.name));
        const bool number = format.shows == Shows::Csv && v.csvNumber;
        EXPECT_EQ(row.value(1), (SheetCell{shown(v, format.shows), !number})) << v.name;
    }
    const SheetCell number = sheet.last().value(1);
    EXPECT_EQ(number.text, "1234.5");
    if (format.numbersAreValues) {
        EXPECT_FALSE(number.isText) << "a number stays a number";
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, ReadBack, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
