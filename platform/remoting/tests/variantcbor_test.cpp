/*
 * Tests of the CBOR encoding of Variant. One test sends a sample of every kind through bytes and
 * back and expects the same kind and value; another pins the exact bytes of each kind that a peer
 * in another language must match. A parameterized table feeds CBOR that no Variant can hold and
 * expects a RemoteError with code InvalidData whose message contains a given fragment.
 */
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/variantcbor.h"

#include <QCborArray>
#include <QCborMap>
#include <cmath>
#include <gtest/gtest.h>

using namespace tk::remoting;

namespace {

// Encodes to bytes and parses them again, so decoding is tested on real bytes and not on the
// in-memory QCborValue alone.
Variant roundTrip(const Variant& v) { return variantFromCbor(QCborValue::fromCbor(toCbor(v).toCbor())); }

TEST(VariantCbor, EveryKindComesBackWithItsKindAndValue)
{
    // Covers both ends of the 32-bit range, a whole float that must not come back as an Integer,
    // non-ASCII text, bytes with zero and 0xff, and a date before day 0.
    const Variant samples[] = {
        Variant(),
        Variant::null(),
        Variant(0),
        Variant(std::numeric_limits<qint32>::min()),
        Variant(std::numeric_limits<qint32>::max()),
        Variant(2.0), // stays a float although whole
        Variant(-1.0e-300),
        Variant(QStringLiteral("Não há peças: ação")),
        Variant(QString()),
        Variant(true),
        Variant(false),
        Variant(QByteArray("\x00\x01\xff", 3)),
        Variant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))),
        Variant(QDateTime(QDate(1899, 12, 29), QTime(6, 0))),
    };
    for (const Variant& v : samples) {
        const Variant back = roundTrip(v);
        EXPECT_EQ(back, v) << describe(v).toStdString() << " came back as " << describe(back).toStdString();
    }
}

// The bytes a peer in another language must produce and accept.
TEST(VariantCbor, WireFormOfEachKind)
{
    // Hex of the encoded bytes, so a mismatch prints readably.
    auto bytes = [](const Variant& v) { return toCbor(v).toCbor().toHex().toStdString(); };
    EXPECT_EQ(bytes(Variant()), "f7");
    EXPECT_EQ(bytes(Variant::null()), "f6");
    EXPECT_EQ(bytes(Variant(-2)), "21");
    EXPECT_EQ(bytes(Variant(1.5)), "fb3ff8000000000000");
    EXPECT_EQ(bytes(Variant("ab")), "626162");
    EXPECT_EQ(bytes(Variant(true)), "f5");
    EXPECT_EQ(bytes(Variant(QByteArray("ab"))), "426162");
    // Tag 37899 (0x940B) over the float64 2.5: 1900-01-01 12:00.
    EXPECT_EQ(bytes(Variant::fromAutomationDate(2.5)), "d9940bfb4004000000000000");
}

// One refused input: its CBOR value and a fragment the error message must contain.
struct RefusedCase
{
    const char* label;
    QCborValue value;
    const char* fragment;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }

class VariantCborRefused : public ::testing::TestWithParam<RefusedCase>
{
};

// Decoding must throw RemoteError; accepting the value, or throwing anything else, fails the test.
TEST_P(VariantCborRefused, WithAClearMessage)
{
    const RefusedCase& c = GetParam();
    try {
        // The value is encoded and parsed first, so the decoder sees it exactly as it would arrive
        // from the wire.
        const Variant v = variantFromCbor(QCborValue::fromCbor(c.value.toCbor()));
        FAIL() << "accepted as " << describe(v).toStdString();
    } catch (const RemoteError& e) {
        EXPECT_EQ(e.code(), hresult::InvalidData);
        EXPECT_NE(e.message().indexOf(QLatin1String(c.fragment)), -1) << e.message().toStdString();
    }
}

// Only the automation-date tag is accepted for dates; QDateTime's own CBOR form, arrays and maps
// are refused as unsupported types.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantCborRefused,
    ::testing::Values(
        RefusedCase{"IntegerAbove32Bits", QCborValue(qint64(1) << 31), "outside the 32-bit range"},
        RefusedCase{"IntegerBelow32Bits", QCborValue(-(qint64(1) << 31) - 1), "outside the 32-bit range"},
        RefusedCase{"NotANumber", QCborValue(std::nan("")), "non-finite"},
        RefusedCase{"Infinity", QCborValue(std::numeric_limits<double>::infinity()), "non-finite"},
        RefusedCase{"UnknownTag", QCborValue(QCborTag(4242), QCborValue(1.0)), "unknown tag 4242"},
        RefusedCase{"DateTagOverText", QCborValue(QCborTag(kAutomationDateTag), QCborValue("2024-01-01")),
                    "the date tag 37899 holds no number"},
        RefusedCase{"DateOutOfRange", QCborValue(QCborTag(kAutomationDateTag), QCborValue(1e12)), "out of range"},
        RefusedCase{"NaNDate", QCborValue(QCborTag(kAutomationDateTag), QCborValue(std::nan(""))), "non-finite"},
        RefusedCase{"Array", QCborValue(QCborArray{1, 2}), "unsupported CBOR type"},
        RefusedCase{"Map", QCborValue(QCborMap{{1, 2}}), "unsupported CBOR type"},
        RefusedCase{"StandardDateTag", QCborValue(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)),
                    "unsupported CBOR type"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
