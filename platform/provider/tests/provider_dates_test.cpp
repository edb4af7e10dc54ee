/*
 * Checks that text stored in date, time and date-time columns travels in a fetched packet exactly
 * as the database layer's own parsers read it. Each case writes one text into a date-time column
 * of taskarions and into the date and time columns of workservices. It then fetches the three
 * through a Provider joining the two tables and compares each cell with layerReading's encoding of
 * the same text for that kind.
 */
#include "platform/dataset/tests/datasetfixture.h"

#include "platform/dataset/cborvalues.h"
#include "platform/provider/provider.h"
#include "platform/values/valuetext.h"

using namespace tk::dataset;

namespace {

// Text in a date, time or date-time column, as other programs may have stored it.
struct StoredDateCase
{
    const char* name;
    const char* text;
};

class StoredDateTest : public DataSetFixture, public testing::WithParamInterface<StoredDateCase>
{
};

// The value the database layer reads from the text for a field of that kind, as a packet carries it.
QCborValue layerReading(const QString& text, ValueKind kind)
{
    // The parsers take raw bytes; toStdString gives the text as UTF-8.
    const std::string bytes = text.toStdString();
    QVariant v;
    switch (kind) {
    case ValueKind::Date: v = tk::values::parseDateBytes(bytes); break;
    case ValueKind::Time: v = tk::values::parseTimeBytes(bytes); break;
    default: v = tk::values::parseDateTimeBytes(bytes); break;
    }
    // A result the parsers could not make valid, such as from "soon" or month 13, is encoded from
    // an empty QVariant rather than from a partly read value.
    const bool valid = kind == ValueKind::Date ? v.toDate().isValid()
        : kind == ValueKind::Time              ? v.toTime().isValid()
                                               : v.toDateTime().isValid();
    // Any kind other than Date or Time is read as a date-time, which is how the C_DataReg cell is
    // checked.
    return encodeValue(kind, valid ? v : QVariant());
}

TEST_P(StoredDateTest, TravelsAsTheDatabaseLayerReadsIt)
{
    const QString text = QString::fromLatin1(GetParam().text);
    // The same text fills C_DataReg and, through one :p1 bound twice, both work-service columns.
    exec("insert into taskarions (C_CodWork, C_DataReg) values (1, :p1)", {text});
    exec("insert into workservices (C_CodOrder, C_StartDate, C_StartTime) values (1, :p1, :p1)", {text});
    tk::db::Query q(*db);
    // The join pairs the single work-service row with the single order, since C_CodOrder 1 equals
    // C_CodWork 1.
    q.setSql("select ws.C_StartDate, ws.C_StartTime, t.C_DataReg from workservices ws"
             " join taskarions t on t.C_CodWork = ws.C_CodOrder");
    Provider dates("dsp_dates", q);
    // -1 with true fetches every row of a fresh selection; the cells follow the select list: date,
    // time, then date-time.
    const QCborArray row = packetRows(mapOf(dates.getRecords(-1, true))).at(0).toArray();
    EXPECT_EQ(row.at(0), layerReading(text, ValueKind::Date)) << "date";
    EXPECT_EQ(row.at(1), layerReading(text, ValueKind::Time)) << "time";
    EXPECT_EQ(row.at(2), layerReading(text, ValueKind::DateTime)) << "date-time";
}

// The cases cover well-formed texts, early and boundary years, impossible days, hours and months,
// trailing text, words and empty text; the name function gives each run its readable name.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredDateTest,
    testing::Values(StoredDateCase{"Day", "2026-05-04"}, StoredDateCase{"DayAndTime", "2026-05-04 08:01:02.345"},
                    StoredDateCase{"DayTTimeWithoutMilliseconds", "2026-05-04T08:01:02"},
                    StoredDateCase{"DayWithTextAfter", "2026-05-04 and more"},
                    StoredDateCase{"BeforeTheAutomationEpoch", "1899-12-29 06:00:00.000"},
                    StoredDateCase{"FirstDayOfYear100", "0100-01-01 23:59:59.999"},
                    StoredDateCase{"YearZero", "0000-01-01"}, StoredDateCase{"LeapDay", "2024-02-29"},
                    StoredDateCase{"NoLeapDay", "2023-02-29"}, StoredDateCase{"Month13", "2026-13-01"},
                    StoredDateCase{"TimeOfDay", "08:01:02.345"}, StoredDateCase{"LastMillisecond", "23:59:59.999"},
                    StoredDateCase{"Hour24", "24:00:00"}, StoredDateCase{"TimeWithoutSeconds", "08:01"},
                    StoredDateCase{"DayAtHour25", "2026-05-04 25:00:00"},
                    StoredDateCase{"BadMilliseconds", "2026-05-04 08:01:02.3x5"}, StoredDateCase{"Words", "soon"},
                    StoredDateCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
