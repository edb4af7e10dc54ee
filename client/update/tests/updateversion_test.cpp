/*
 * Checks version parsing and comparison. Each table case gives a candidate, the own version and
 * whether the candidate counts as newer. The cases show that parts are compared as numbers, and
 * that any malformed text, on either side, is never newer. parseVersion is also checked directly
 * at its bounds.
 */
#include "client/update/updateversion.h"

#include <gtest/gtest.h>

using tk::client::isStrictlyNewer;
using tk::client::parseVersion;
using tk::client::VersionNumbers;

namespace {

// A single comparison: its label, the announced candidate, the running version and the expected
// answer.
struct NewerCase
{
    const char* label;
    const char* candidate;
    const char* own;
    bool newer;
};

void PrintTo(const NewerCase& c, std::ostream* os) { *os << c.label; }

class StrictlyNewer : public ::testing::TestWithParam<NewerCase>
{
};

TEST_P(StrictlyNewer, OnlyAHigherReadableVersionCounts)
{
    EXPECT_EQ(isStrictlyNewer(GetParam().candidate, GetParam().own), GetParam().newer);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrictlyNewer,
                         ::testing::Values(NewerCase{"Equal", "1.0.13.0", "1.0.13.0", false},
                                           NewerCase{"HigherBuild", "1.0.13.1", "1.0.13.0", true},
                                           NewerCase{"HigherMajorLowerRest", "2.0.0.0", "1.9.99.99", true},
                                           NewerCase{"NumbersNotText", "1.0.100.0", "1.0.13.0", true},
                                           NewerCase{"TextOrderWouldSayNewer", "1.0.9.0", "1.0.13.0", false},
                                           NewerCase{"Lower", "1.0.12.9", "1.0.13.0", false},
                                           NewerCase{"Empty", "", "1.0.13.0", false},
                                           NewerCase{"FiveParts", "1.0.13.0.1", "1.0.13.0", false},
                                           NewerCase{"ThreeParts", "2.0.0", "1.0.13.0", false},
                                           NewerCase{"Letters", "2.0.x.0", "1.0.13.0", false},
                                           NewerCase{"Signed", "+2.0.0.0", "1.0.13.0", false},
                                           NewerCase{"Blanks", "2.0. 0.0", "1.0.13.0", false},
                                           NewerCase{"PartTooLarge", "65536.0.0.0", "1.0.13.0", false},
                                           NewerCase{"LeadingZerosAreNumbers", "01.00.014.00", "1.0.13.0", true},
                                           NewerCase{"UnreadableOwnVersion", "9.9.9.9", "unknown", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// 65535 is the largest accepted part. "1..13.0" has an empty part, a trailing dot makes a fifth
// and empty part, and digits of other scripts are refused.
TEST(ParseVersion, ReadsFourSixteenBitNumbers)
{
    EXPECT_EQ(parseVersion("1.0.13.0"), (VersionNumbers{1, 0, 13, 0}));
    EXPECT_EQ(parseVersion("65535.0.0.65535"), (VersionNumbers{65535, 0, 0, 65535}));
    EXPECT_EQ(parseVersion("1..13.0"), std::nullopt);
    EXPECT_EQ(parseVersion("1.0.13.0."), std::nullopt);
    EXPECT_EQ(parseVersion(QString::fromUtf8("1.0.١٣.0")), std::nullopt) << "digits of another script";
}

} // namespace
