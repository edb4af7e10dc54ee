/*
 * Table-driven checks of formatValue and shownValue, with "$" as the currency symbol. Each case
 * pairs a value and a format with the text or the ShownValue expected. The text cases cover money,
 * fixed and whole formats, the default forms, date patterns, NULL and control characters. The
 * ShownValue cases cover which values a worksheet is given as a number or a date, and which as a
 * text.
 */
#include "platform/report/valueformat.h"

#include <QDateTime>
#include <gtest/gtest.h>

using tk::report::formatValue;

namespace {

// name labels the instance. value and format go to formatValue unchanged, and expected is compared
// with its text exactly.
struct FormatCase
{
    const char* name;
    QVariant value;
    QString format;
    QString expected;
};

// Lets gtest name a failing case by its name.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ValueFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(ValueFormatTest, PrintsAsTheReportsShowIt)
{
    // "$" is passed explicitly, so results do not depend on the machine's locale.
    EXPECT_EQ(formatValue(GetParam().value, GetParam().format, "$"), GetParam().expected);
}

// 7.499999 at two decimals rounds on its third digit, a 9, up to 7.50. -0.001 rounds to 0.00,
// which has no nonzero digit, so no minus is printed. 2.6 under %d becomes 3. \x02 becomes a
// blank, while \r\n becomes a single \n.
INSTANTIATE_TEST_SUITE_P(Formats, ValueFormatTest,
                         ::testing::Values(FormatCase{"MoneyTwoDecimals", 30.0, "%2.2m", "$30.00"},
                                           FormatCase{"MoneyRoundsHalfUp", 7.499999, "%2.2m", "$7.50"},
                                           FormatCase{"MoneyGroupsThousands", 1234567.891, "%2.2m", "$1,234,567.89"},
                                           FormatCase{"MoneyNegative", -5.0, "%2.2m", "-$5.00"},
                                           FormatCase{"MoneyZeroHasNoSign", -0.001, "%2.2m", "$0.00"},
                                           FormatCase{"FixedDecimals", 2.5, "%0.3f", "2.500"},
                                           FormatCase{"WholeNumber", 2.6, "%d", "3"},
                                           FormatCase{"FloatByDefault", 7.5, "", "7.5"},
                                           FormatCase{"BooleanByDefault", true, "", "True"},
                                           FormatCase{"NullIsEmpty", QVariant(), "%2.2m", ""},
                                           FormatCase{"DateTimePattern", QDateTime(QDate(2026, 5, 4), QTime(14, 5, 9)),
                                                      "M/d/yy h:mm:ss AP", "5/4/26 2:05:09 PM"},
                                           FormatCase{"ControlCharactersBecomeBlanks",
                                                      QString("a\x02"
                                                              "b\r\nc"),
                                                      "", "a b\nc"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

using tk::values::ShownValue;

// Like FormatCase, but the expected result is the ShownValue a worksheet would get.
struct ShownCase
{
    const char* name;
    QVariant value;
    QString format;
    ShownValue expected;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownValueTest : public ::testing::TestWithParam<ShownCase>
{
};

// What a worksheet is told a text shows: the number or date behind it, with the decimals, grouping
// and currency symbol the text prints it with.
TEST_P(ShownValueTest, IsTheNumberOrDateTheTextPrints)
{
    // Each field is compared on its own, and the value as a double, so the test names the field
    // that differs.
    const ShownValue shown = tk::report::shownValue(GetParam().value, GetParam().format, "$");
    const ShownValue& expected = GetParam().expected;
    EXPECT_EQ(shown.kind, expected.kind);
    EXPECT_DOUBLE_EQ(shown.value, expected.value);
    EXPECT_EQ(shown.decimals, expected.decimals);
    EXPECT_EQ(shown.grouped, expected.grouped);
    EXPECT_EQ(shown.currency, expected.currency);
}

// Dates are serial day numbers and times are fractions of a day. 18:00 is 0.75, and 06:00 on the
// date serial 46370 gives 46370.25. An all-digit string such as "02134" is still no number. A
// Boolean gives kind None even under a money format.
INSTANTIATE_TEST_SUITE_P(
    Values, ShownValueTest,
    ::testing::Values(
        ShownCase{"MoneyKeepsTwoDecimalsAndTheSymbol", 10.0, "%2.2m", ShownValue::number(10, 2, true, "$")},
        ShownCase{"FixedKeepsItsDecimals", 2.5, "%0.3f", ShownValue::number(2.5, 3)},
        ShownCase{"WholeNumberIsRounded", 2.6, "%d", ShownValue::number(3, 0)},
        ShownCase{"IntegerAsItComes", 42, "", ShownValue::number(42)},
        ShownCase{"DateIsADate", QDate(2026, 12, 14), "", ShownValue::date(ShownValue::Kind::Date, 46370)},
        ShownCase{"TimeIsATimeOfDay", QTime(18, 0), "", ShownValue::date(ShownValue::Kind::Time, 0.75)},
        ShownCase{"DateTimeWithAPattern", QDateTime(QDate(2026, 12, 14), QTime(6, 0)), "M/d/yy h:mm",
                  ShownValue::date(ShownValue::Kind::DateTime, 46370.25)},
        ShownCase{"ATextIsNoNumber", QStringLiteral("02134"), "", ShownValue()},
        ShownCase{"ABooleanIsNoNumber", true, "%2.2m", ShownValue()},
        ShownCase{"NullIsNothing", QVariant(), "%2.2m", ShownValue()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
