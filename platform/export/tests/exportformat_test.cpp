/*
 * Checks how an export picks its file name and format: withExportExtension gives a typed name the
 * chosen format's extension, and exportFormatFromNumber maps the dialog's numbers 1 to 4 onto the
 * four formats.
 */
#include "platform/export/exportformat.h"

#include <gtest/gtest.h>

using namespace tk::exporting;

namespace {

// One row of the extension table: name doubles as the test's name, typed is the name as entered
// and written is the name the export must use.
struct ExtensionCase
{
    const char* name;
    const char* typed;
    ExportFormat format;
    const char* written;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.name; }

class ExportExtension : public ::testing::TestWithParam<ExtensionCase>
{
};

TEST_P(ExportExtension, NameEndsInTheFormatsExtension)
{
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(withExportExtension(QString::fromUtf8(c.typed), c.format), QString::fromUtf8(c.written));
}

// Only the last extension of the file's own name is replaced: "/data/v1.2/orders" gains ".txt"
// because the dot sits in a folder, while "/data/orders.2024.txt" with Excel becomes
// "/data/orders.2024.xlsx".
INSTANTIATE_TEST_SUITE_P(
    Export, ExportExtension,
    ::testing::Values(
        ExtensionCase{"TextNameWithExcelBecomesXlsx", "/data/orders.txt", ExportFormat::Excel, "/data/orders.xlsx"},
        ExtensionCase{"NameWithoutExtensionGetsOne", "/data/orders", ExportFormat::Html, "/data/orders.html"},
        ExtensionCase{"DottedFolderKeepsItsName", "/data/v1.2/orders", ExportFormat::Text, "/data/v1.2/orders.txt"},
        ExtensionCase{"DottedFolderAndExtension", "/data/v1.2/orders.csv", ExportFormat::Xml, "/data/v1.2/orders.xml"},
        ExtensionCase{"OnlyTheLastExtensionIsReplaced", "/data/orders.2024.txt", ExportFormat::Excel,
                      "/data/orders.2024.xlsx"},
        ExtensionCase{"TrailingDotTakesTheExtension", "/data/orders.", ExportFormat::Text, "/data/orders.txt"},
        ExtensionCase{"OwnExtensionInCapitalsIsWrittenSmall", "/data/ORDERS.XML", ExportFormat::Xml,
                      "/data/ORDERS.xml"},
        ExtensionCase{"RelativeName", "orders", ExportFormat::Excel, "orders.xlsx"},
        ExtensionCase{"OldExcelExtensionBecomesXlsx", "orders.xls", ExportFormat::Excel, "orders.xlsx"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportFormat, DialogNumbersNameTheFourFormatsAndNothingElse)
{
    EXPECT_EQ(exportFormatFromNumber(1), ExportFormat::Excel);
    EXPECT_EQ(exportFormatFromNumber(2), ExportFormat::Html);
    EXPECT_EQ(exportFormatFromNumber(3), ExportFormat::Text);
    EXPECT_EQ(exportFormatFromNumber(4), ExportFormat::Xml);
    // Both neighbours of the range 1 to 4 give no format.
    EXPECT_EQ(exportFormatFromNumber(0), std::nullopt);
    EXPECT_EQ(exportFormatFromNumber(5), std::nullopt);
}

} // namespace
