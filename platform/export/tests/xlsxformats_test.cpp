#include "platform/export/xlsxformats.h"

#include <gtest/gtest.h>

using tk::exporting::excelDateFormat;
using tk::exporting::excelNumberFormat;
using tk::values::ShownValue;

namespace {

struct FormatCase
{
    const char* name;
    ShownValue value;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ExcelNumberFormat : public ::testing::TestWithParam<FormatCase>
{
};

// A workbook shows a number with the decimals, grouping and currency symbol the page shows it with.
TEST_P(ExcelNumberFormat, ShowsTheNumberAsThePageDoes)
{
    EXPECT_EQ(excelNumberFormat(GetParam().value), QByteArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ExcelNumberFormat,
    ::testing::Values(FormatCase{"MoneyWithItsSymbol", ShownValue::number(10, 2, true, "$"), "\"$\"#,##0.00"},
                      FormatCase{"MoneyWithoutASymbol", ShownValue::number(10, 2, true), "#,##0.00"},
                      FormatCase{"FixedDecimals", ShownValue::number(2.5, 3), "0.000"},
                      FormatCase{"WholeNumber", ShownValue::number(3, 0), "0"},
                      FormatCase{"AsItComesIsGeneral", ShownValue::number(7.5), ""},
                      FormatCase{"AQuoteInTheSymbolIsDropped", ShownValue::number(1, 2, false, "R\"$"), "\"R$\"0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every date field in full, and every character between fields as itself: a "/" left bare would be
// the reader's own date separator.
TEST(ExcelDateFormat, WritesEveryFieldInFullAndEverySeparatorAsItself)
{
    EXPECT_EQ(excelDateFormat("dd/MM/yyyy"), "dd\\/mm\\/yyyy");
    EXPECT_EQ(excelDateFormat("M/d/yy h:mm AP"), "mm\\/dd\\/yyyy hh\\:mm AM/PM");
    EXPECT_EQ(excelDateFormat("HH:mm:ss.zzz"), "hh\\:mm\\:ss\\.000");
}

TEST(ExcelPaper, IsFoundBySizeEitherWayRound)
{
    EXPECT_EQ(tk::exporting::excelPaperCode({210, 297}), 9);
    EXPECT_EQ(tk::exporting::excelPaperCode({297, 210}), 9);
    EXPECT_EQ(tk::exporting::excelPaperCode({215.9, 279.4}), 1);
    EXPECT_EQ(tk::exporting::excelPaperCode({100, 100}), 0);
}

} // namespace
