/*
 * Checks the conversion between wall-clock date-times and automation date numbers in both
 * directions, to the millisecond. The cases include days before 1899-12-30 and the limits of years
 * 1 and 9999, and each value also makes a round trip through the value codec for a DateTime field.
 * A second table feeds CBOR values to decodeValue for several kinds, checking which ones are taken
 * and the exact text of each refusal.
 */
#include "platform/dataset/cborvalues.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"
#include "platform/db/valuecodec.h"

#include <gtest/gtest.h>

using namespace tk::dataset;

namespace {

struct AutomationCase
{
    QDate date;
    QTime time;
    double number;
};

// Google Test uses this to print a failing parameter as its date and time instead of raw bytes.
void PrintTo(const AutomationCase& c, std::ostream* os)
{
    *os << c.date.toString(Qt::ISODate).toStdString() << ' ' << c.time.toString(Qt::ISODateWithMs).toStdString();
}

class AutomationDateTest : public ::testing::TestWithParam<AutomationCase>
{
};

TEST_P(AutomationDateTest, ConvertsBothWaysToTheMillisecond)
{
    const QDateTime wall = tk::values::wallClock(GetParam().date, GetParam().time);
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the computed number must
    // match the table almost exactly.
    EXPECT_DOUBLE_EQ(toAutomationDate(wall), GetParam().number);
    const QDateTime back = dateTimeFromAutomation(GetParam().number);
    EXPECT_EQ(back.date(), GetParam().date);
    EXPECT_EQ(back.time(), GetParam().time);

    FieldDef f{"C_DataReg", ValueKind::DateTime, 0, false, false, {}};
    // Encoding and then decoding the value as a DateTime field must give back the same wall clock.
    EXPECT_EQ(decodeValue(f, encodeValue(f.kind, wall)).toDateTime(), wall);
}

// Worked rows: -1.25 is whole part -1 (1899-12-29) plus a forward fraction of .25 (06:00), and
// 481/1440 of a day is 481 minutes, which is 08:01.
INSTANTIATE_TEST_SUITE_P(Moments, AutomationDateTest,
                         ::testing::Values(AutomationCase{QDate(1899, 12, 30), QTime(0, 0), 0.0},
                                           AutomationCase{QDate(1899, 12, 30), QTime(18, 0), 0.75},
                                           AutomationCase{QDate(1899, 12, 29), QTime(6, 0), -1.25},
                                           AutomationCase{QDate(1899, 12, 28), QTime(0, 0), -2.0},
                                           AutomationCase{QDate(2026, 5, 4), QTime(8, 1), 46146.0 + 481.0 / 1440.0},
                                           AutomationCase{QDate(2026, 12, 13), QTime(23, 59, 59, 999),
                                                          46369.0 + 86399999.0 / 86400000.0},
                                           AutomationCase{QDate(1, 1, 1), QTime(0, 0), -693593.0},
                                           AutomationCase{QDate(9999, 12, 31), QTime(12, 0), 2958465.5}));

TEST(AutomationDate, ANumberJustShortOfMidnightRoundsToTheNextDay)
{
    // The fraction falls 0.2 ms short of midnight, and rounding to the nearest millisecond carries
    // it over to 00:00 of the next day.
    const QDateTime next = dateTimeFromAutomation(46146.0 + (86400000.0 - 0.2) / 86400000.0);
    EXPECT_EQ(next.date(), QDate(2026, 5, 5));
    EXPECT_EQ(next.time(), QTime(0, 0));
}

struct DecodeCase
{
    const char* name;
    ValueKind kind;
    QCborValue value;
    // The test leaves its error string empty unless decodeValue throws, so an empty expectation
    // means the value must be accepted.
    const char* error; // empty when the value is taken
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeTest, TakesOnlyValuesThatFitTheKind)
{
    const FieldDef f{"F", GetParam().kind, 0, false, false, {}};
    std::string error;
    try {
        decodeValue(f, GetParam().value);
    } catch (const DataSetError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, GetParam().error);
}

// A bare number is taken as a date, and the integer 3 is taken for a Float, but 3.0 is refused for
// an Integer. The YearTenThousand number is 2958466 + 366 = 2958832, which the message prints with
// six significant digits as 2.95883e+06.
INSTANTIATE_TEST_SUITE_P(
    Values, DecodeTest,
    ::testing::Values(DecodeCase{"DateAsBareNumber", ValueKind::Date, 46146.0, ""},
                      DecodeCase{"DateWithATime", ValueKind::Date, QCborValue(QCborTag(kAutomationDateTag), 46146.5),
                                 "Field 'F' of kind date cannot take a time of day"},
                      DecodeCase{"TimeWithADate", ValueKind::Time, QCborValue(QCborTag(kAutomationDateTag), 2.5),
                                 "Field 'F' of kind time cannot take a date"},
                      DecodeCase{"OtherTag", ValueKind::DateTime, QCborValue(QCborTag(0), "2026-01-01T00:00:00Z"),
                                 "Field 'F' of kind datetime cannot take a value tagged 0"},
                      DecodeCase{"YearTenThousand", ValueKind::DateTime, 2958466.0 + 366.0,
                                 "Field 'F' of kind datetime cannot take the date number 2.95883e+06"},
                      DecodeCase{"FloatFromInteger", ValueKind::Float, 3, ""},
                      DecodeCase{"IntegerFromFloat", ValueKind::Integer, 3.0,
                                 "Field 'F' of kind integer cannot take a number"},
                      DecodeCase{"TextForBlob", ValueKind::Blob, "x", "Field 'F' of kind blob cannot take text"},
                      DecodeCase{"NullForAnything", ValueKind::Boolean, QCborValue(nullptr), ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
