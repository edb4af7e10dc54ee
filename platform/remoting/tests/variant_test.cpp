/*
 * Table-driven tests of the conversion rules of Variant and of its dates. Each ConversionCase
 * pairs an input and a target with either the converted Variant or the exact VariantError message,
 * and one parameterized test runs every row through convert(). The remaining tests pin
 * automation-date day counts, millisecond round trips, zone independence, refused dates and
 * numbers, and equality that compares kind as well as value.
 */
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/variant.h"

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

using tk::remoting::Variant;
using tk::remoting::VariantError;
using tk::values::ValueKind;

namespace {

// Which to...() conversion convert() applies to a case's input.
enum class Target { Integer, Double, String, Boolean, Date };

// One row of the conversion table; a row with error set must throw, a row without it must convert
// to expected.
struct ConversionCase
{
    const char* label;
    Variant input;
    Target target;
    Variant expected; // the converted value, when the conversion succeeds
    const char* error = nullptr; // else the message it fails with
};

// Lets gtest show a failing parameter by its label instead of dumping the struct's bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.label; }

// Wraps each result back into a Variant, so the comparison also checks kind: toInt() yields an
// Integer variant, so a row expecting it must write 0, not 0.0, because Variant(0) !=
// Variant(0.0).
Variant convert(const Variant& v, Target target)
{
    switch (target) {
    case Target::Integer: return v.toInt();
    case Target::Double: return v.toDouble();
    case Target::String: return v.toString();
    case Target::Boolean: return v.toBool();
    case Target::Date: return v.toDateTime();
    }
    // Reached only for a value outside the enum; the result is an empty Variant.
    return {};
}

// Builds every test date in UTC, so the local zone of the machine never shifts its fields.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// The expected value of a failing row, never compared because its error is set.
Variant fails() { return {}; }

// Shared by every row where text fails to read as an integer.
const char* const kStringToInteger = "Could not convert variant of type (String) into type (Integer)";

class VariantConversion : public ::testing::TestWithParam<ConversionCase>
{
};

// A failing row must throw VariantError with exactly its message; any other exception escapes and
// fails the test too.
TEST_P(VariantConversion, FollowsThePlatformRules)
{
    const ConversionCase& c = GetParam();
    if (c.error) {
        try {
            const Variant got = convert(c.input, c.target);
            // The conversion did not throw, so the row fails and shows what came out.
            FAIL() << "converted to " << tk::remoting::describe(got).toStdString() << ", expected: " << c.error;
        } catch (const VariantError& e) {
            EXPECT_EQ(e.message().toStdString(), c.error);
        }
    } else {
        // Compares kind and value, since Variant's operator== is defaulted over its std::variant.
        EXPECT_EQ(convert(c.input, c.target), c.expected);
    }
}

// Rows are grouped by target. Rounding is half to even: "2.5" gives 2, "3.5" gives 4, -2.5 gives
// -2. Dates count days from 1899-12-30, so 1900-01-01 12:00 is two days and a half, 2.5, and the
// day count 45000 lands on 2023-03-15.
const ConversionCase kCases[] = {
    {"EmptyIsZero", Variant(), Target::Integer, 0},
    {"NullIsNoInteger", Variant::null(), Target::Integer, fails(),
     "Could not convert variant of type (Null) into type (Integer)"},
    {"DigitsAreAnInteger", Variant(" -42 "), Target::Integer, -42},
    {"WordIsNoInteger", Variant("abc"), Target::Integer, fails(), kStringToInteger},
    {"EmptyTextIsNoInteger", Variant(""), Target::Integer, fails(), kStringToInteger},
    {"CommaIsNoDecimalPoint", Variant("1,5"), Target::Integer, fails(), kStringToInteger},
    {"NanTextIsNoInteger", Variant("nan"), Target::Integer, fails(), kStringToInteger},
    {"DecimalTextRoundsHalfToEven", Variant("2.5"), Target::Integer, 2},
    {"DecimalTextRoundsHalfToEvenUp", Variant("3.5"), Target::Integer, 4},
    {"TextBeyond32BitsOverflows", Variant("3000000000"), Target::Integer, fails(),
     "Overflow while converting variant of type (String) into type (Integer)"},
    {"FloatRoundsHalfToEven", Variant(-2.5), Target::Integer, -2},
    {"FloatBeyond32BitsOverflows", Variant(1e10), Target::Integer, fails(),
     "Overflow while converting variant of type (Double) into type (Integer)"},
    {"TrueIsMinusOne", Variant(true), Target::Integer, -1},
    {"BytesAreNoInteger", Variant(QByteArray("x")), Target::Integer, fails(),
     "Could not convert variant of type (Array Byte) into type (Integer)"},

    {"EmptyIsZeroDouble", Variant(), Target::Double, 0.0},
    {"IntegerWidens", Variant(3), Target::Double, 3.0},
    {"TextWithExponent", Variant("1.25e3"), Target::Double, 1250.0},
    {"InfinityTextIsNoDouble", Variant("inf"), Target::Double, fails(),
     "Could not convert variant of type (String) into type (Double)"},
    {"NullIsNoDouble", Variant::null(), Target::Double, fails(),
     "Could not convert variant of type (Null) into type (Double)"},
    {"DateIsItsDayCount", Variant(at(1900, 1, 1, 12)), Target::Double, 2.5},

    {"EmptyIsEmptyText", Variant(), Target::String, Variant("")},
    {"NullIsNoText", Variant::null(), Target::String, fails(),
     "Could not convert variant of type (Null) into type (String)"},
    {"IntegerText", Variant(-5), Target::String, Variant("-5")},
    {"FloatTextIsShort", Variant(0.1), Target::String, Variant("0.1")},
    {"BooleanText", Variant(true), Target::String, Variant("True")},
    {"DateWithoutTimeIsDateText", Variant(at(2024, 3, 5)), Target::String, Variant("2024-03-05")},
    {"DateTextKeepsMilliseconds", Variant(at(2024, 3, 5, 13, 14, 15, 678)), Target::String,
     Variant("2024-03-05 13:14:15.678")},
    {"BytesAreNoText", Variant(QByteArray("x")), Target::String, fails(),
     "Could not convert variant of type (Array Byte) into type (String)"},

    {"EmptyIsFalse", Variant(), Target::Boolean, false},
    {"NullIsNoBoolean", Variant::null(), Target::Boolean, fails(),
     "Could not convert variant of type (Null) into type (Boolean)"},
    {"NonZeroIsTrue", Variant(2), Target::Boolean, true},
    {"TrueTextInCapitals", Variant("TRUE"), Target::Boolean, true},
    {"ZeroTextIsFalse", Variant("0"), Target::Boolean, false},
    {"YesIsNoBoolean", Variant("yes"), Target::Boolean, fails(),
     "Could not convert variant of type (String) into type (Boolean)"},

    {"EmptyIsTheZeroDate", Variant(), Target::Date, Variant(at(1899, 12, 30))},
    {"NullIsNoDate", Variant::null(), Target::Date, fails(),
     "Could not convert variant of type (Null) into type (Date)"},
    {"IntegerIsADayCount", Variant(45000), Target::Date, Variant(at(2023, 3, 15))},
    {"IsoTextWithMilliseconds", Variant("2024-02-29 10:30:00.250"), Target::Date,
     Variant(at(2024, 2, 29, 10, 30, 0, 250))},
    {"IsoDateText", Variant("2024-02-29"), Target::Date, Variant(at(2024, 2, 29))},
    {"WordIsNoDate", Variant("yesterday"), Target::Date, fails(),
     "Could not convert variant of type (String) into type (Date)"},
    {"HugeNumberOverflowsDate", Variant(1e9), Target::Date, fails(),
     "Overflow while converting variant of type (Double) into type (Date)"},
    {"BooleanIsNoDate", Variant(true), Target::Date, fails(),
     "Could not convert variant of type (Boolean) into type (Date)"},
};

// Names each instance by its label, so every label must be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(Table, VariantConversion, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Day 0 is 1899-12-30 and noon adds 0.5. For 1899-12-29 06:00 the value is -1.25 (day -1, plus
// 0.25), not -0.75, which is why the round trip back from -1.25 is checked as well.
TEST(VariantDate, KnownDayCountsOfTheAutomationDate)
{
    EXPECT_EQ(Variant(at(1899, 12, 30)).toAutomationDate(), 0.0);
    EXPECT_EQ(Variant(at(1900, 1, 1)).toAutomationDate(), 2.0);
    EXPECT_EQ(Variant(at(2000, 1, 1, 12)).toAutomationDate(), 36526.5);
    // Before the epoch the fraction still counts forward from midnight.
    EXPECT_EQ(Variant(at(1899, 12, 29, 6)).toAutomationDate(), -1.25);
    EXPECT_EQ(Variant::fromAutomationDate(-1.25).toDateTime(), at(1899, 12, 29, 6));
}

// Samples run from year 100 to 9999-12-31 23:59:59.999 with single milliseconds; each must survive
// both the QDateTime round trip and the trip through the raw day count.
TEST(VariantDate, MillisecondsSurviveTheRoundTrip)
{
    const QDateTime samples[] = {
        at(2024, 2, 29, 23, 59, 59, 999), at(2024, 2, 29, 0, 0, 0, 1),       at(1899, 12, 29, 18, 30, 15, 5),
        at(100, 1, 1, 0, 0, 0, 1),        at(9999, 12, 31, 23, 59, 59, 999), at(1970, 6, 15, 12, 0, 0, 500),
    };
    for (const QDateTime& dt : samples) {
        const Variant v(dt);
        // A QDateTime always builds a DateTime variant, never a Float, though dates are stored as
        // doubles.
        EXPECT_EQ(v.kind(), ValueKind::DateTime);
        EXPECT_EQ(v.toDateTime(), dt) << dt.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(Variant::fromAutomationDate(v.toAutomationDate()).toDateTime(), dt);
    }
}

TEST(VariantDate, WallClockValuesKeepTheirFieldsInAnyZone)
{
    // 02:30 on this day does not exist as a local time in Berlin; a stored value must still come back.
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read the TZ just set, so Qt's local time follows the Berlin rules for
    // the rest of the test.
    tzset();
    // A UTC value is stored by its fields, so the gap in Berlin's local time must not move it.
    const QDateTime gap = at(2026, 3, 29, 2, 30);
    EXPECT_EQ(Variant(gap).toDateTime(), gap);
    // A local-time value: after the round trip its date and time fields must match, whatever its
    // instant.
    const QDateTime local(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime);
    const QDateTime back = Variant(local).toDateTime();
    EXPECT_EQ(back.date(), local.date());
    EXPECT_EQ(back.time(), local.time()) << "the fields travel, not the instant";
}

// Refused: a year past 9999, a default-constructed (invalid) QDateTime, day counts too large or
// too small, and NaN.
TEST(VariantDate, DatesOutsideTheRangeAreRefused)
{
    EXPECT_THROW(Variant(at(10000, 1, 1)), VariantError);
    EXPECT_THROW(Variant{QDateTime()}, VariantError);
    EXPECT_THROW(Variant::fromAutomationDate(2958466.0), VariantError);
    EXPECT_THROW(Variant::fromAutomationDate(-657435.0), VariantError);
    EXPECT_THROW(Variant::fromAutomationDate(std::nan("")), VariantError);
}

// 2^31 is one past the largest qint32 and must overflow, while -2^31 is exactly the smallest and
// becomes a plain Integer.
TEST(VariantValue, NonFiniteNumbersAndWideIntegersAreRefused)
{
    EXPECT_THROW(Variant(std::nan("")), VariantError);
    EXPECT_THROW(Variant(std::numeric_limits<double>::infinity()), VariantError);
    EXPECT_THROW(Variant(-std::numeric_limits<double>::infinity()), VariantError);
    EXPECT_THROW(Variant::fromInteger(qint64(1) << 31), VariantError);
    EXPECT_EQ(Variant::fromInteger(-(qint64(1) << 31)), Variant(std::numeric_limits<qint32>::min()));
}

// Kind is part of equality: Integer 1 differs from Float 1.0, empty differs from null, and empty
// text differs from an empty variant.
TEST(VariantValue, KindIsKeptAndEqualityComparesKindAndValue)
{
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_NE(Variant(), Variant::null());
    EXPECT_NE(Variant(""), Variant());
    EXPECT_EQ(Variant("a").kind(), ValueKind::String);
    EXPECT_EQ(Variant(QByteArray("a")).kind(), ValueKind::Blob);
}

} // namespace
