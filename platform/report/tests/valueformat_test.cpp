#include "platform/report/valueformat.h"

#include <QDateTime>
#include <gtest/gtest.h>

using tk::report::formatValue;

namespace {

struct FormatCase
{
    const char* name;
    QVariant value;
    QString format;
    QString expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ValueFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(ValueFormatTest, PrintsAsTheReportsShowIt)
{
    EXPECT_EQ(formatValue(GetParam().value, GetParam().format, "$"), GetParam().expected);
}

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
