/*
 * Checks how the settings-file reader picks values out of text. The table cases feed raw bytes to
 * readSiteConfig and compare the wsc and url it returns, where an expected empty string means no
 * value was found. The last test writes a real file and calls readSiteConfigFile with a byte
 * limit, to show that text past the limit is never seen.
 */
#include "client/update/siteconfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tk::client::readSiteConfig;
using tk::client::readSiteConfigFile;
using tk::client::SiteConfig;

namespace {

// One named case: the bytes to parse and the two values expected back. The label also names the
// generated test, through the lambda at the end of the instantiation.
struct IniCase
{
    const char* label;
    QByteArray text;
    const char* wsc;
    const char* url;
};

// With this overload, gtest prints only the label for a failing case, not the raw and possibly
// binary bytes of text.
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.label; }

class SiteConfigText : public ::testing::TestWithParam<IniCase>
{
};

TEST_P(SiteConfigText, ReadsTheTwoValuesOfItsSection)
{
    const SiteConfig config = readSiteConfig(GetParam().text);
    EXPECT_EQ(config.wsc, QString::fromUtf8(GetParam().wsc));
    EXPECT_EQ(config.url, QString::fromUtf8(GetParam().url));
}

// The cases cover these points: names match without regard to case and blanks around values are
// trimmed; values outside the one section are ignored; the first of a repeated key wins; a comma
// stays part of a value; a line starting with ';' is skipped. Text with no proper section line,
// including binary bytes and an HTML page, yields two empty values.
INSTANTIATE_TEST_SUITE_P(
    Cases, SiteConfigText,
    ::testing::Values(IniCase{"Ordinary", "[Taskarion]\r\nwsc=1.0.14.0\r\nurl=https://www.velmora.example/get\r\n",
                              "1.0.14.0", "https://www.velmora.example/get"},
                      IniCase{"NamesWithoutRegardToCase", "[TASKARION]\nWSC = 1.0.14.0 \nUrl= https://a.example/ \n",
                              "1.0.14.0", "https://a.example/"},
                      IniCase{"OtherSectionsIgnored",
                              "[Other]\nwsc=9.9.9.9\n[Taskarion]\nurl=https://a.example/\n[Tail]\nwsc=8.8.8.8\n", "",
                              "https://a.example/"},
                      IniCase{"FirstOfRepeatedKeysWins", "[Taskarion]\nwsc=1.0.14.0\nwsc=9.9.9.9\n", "1.0.14.0", ""},
                      IniCase{"CommasStayInTheValue", "[Taskarion]\nurl=https://a.example/?a=1,b=2\n", "",
                              "https://a.example/?a=1,b=2"},
                      IniCase{"CommentsSkipped", "[Taskarion]\n;wsc=9.9.9.9\nwsc=1.0.14.0\n", "1.0.14.0", ""},
                      IniCase{"WithoutTheSection", "wsc=1.0.14.0\nurl=https://a.example/\n", "", ""},
                      IniCase{"Empty", "", "", ""},
                      IniCase{"Binary",
                              QByteArray("\x7f"
                                         "ELF\x02\x01\x00\x00[Taskarion\x00\xff\xfe=\x00wsc",
                                         24),
                              "", ""},
                      IniCase{"HtmlErrorPage", "<html><body>[Taskarion] wsc=9.9.9.9</body></html>", "", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// The url line ends at byte 35 (12 bytes for the section line plus 23 for the url line), and wsc
// comes only after 1000 blanks. A 64 KiB limit therefore reads both values, while a 100-byte limit
// reads the url but not wsc.
TEST(SiteConfigFile, ReadsNoFurtherThanItsLimit)
{
    QTemporaryDir temp;
    const QString path = temp.filePath("siteconfig.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Taskarion]\nurl=https://a.example/\n" + QByteArray(1000, ' ') + "\nwsc=1.0.14.0\n");
    file.close();

    EXPECT_EQ(readSiteConfigFile(path, 1 << 16).wsc, "1.0.14.0");
    const SiteConfig cut = readSiteConfigFile(path, 100);
    EXPECT_EQ(cut.url, "https://a.example/");
    EXPECT_EQ(cut.wsc, "");
    // A file that does not exist gives empty values, and no error reaches the caller.
    EXPECT_EQ(readSiteConfigFile(temp.filePath("missing.ini"), 1 << 16).url, "");
}

} // namespace
