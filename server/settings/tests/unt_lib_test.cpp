/*
 * Tests the registry settings and the folder preparation against a temporary registry store and a
 * temporary data folder, which the fixture makes fresh for each case. key() opens the program's
 * key for writing values. errorOf turns a thrown exception into its message so that a case can
 * compare the text, and returns "no error" when nothing throws. Pad_Zeros is checked over a table
 * of widths, texts and expected results.
 */
#include "server/settings/unt_lib.h"

#include "platform/registry/registry.h"
#include "platform/testsupport/tempregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk::server;
using tk::registry::Registry;

namespace {

class UntLibTest : public ::testing::Test
{
protected:
    tk::testing::TempRegistry registry;
    QTemporaryDir data;

    static Registry key()
    {
        Registry reg;
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void,
        // and this one returns the key.
        EXPECT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
        return reg;
    }

    template<typename F>
    static std::string errorOf(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
};

struct PadCase
{
    const char* width;
    const char* text;
    const char* padded;
};

// Names each generated case by its width and text, so a failing instance reads as 2/"7".
void PrintTo(const PadCase& c, std::ostream* os) { *os << c.width << "/\"" << c.text << "\""; }

class PadZerosTest : public ::testing::TestWithParam<PadCase>
{
};

TEST_P(PadZerosTest, PadsToTheWidth) { EXPECT_EQ(Pad_Zeros(GetParam().width, GetParam().text), GetParam().padded); }

// Covers text already longer than the width (123 stays 123 at width 2) and empty text (padded to
// 00).
INSTANTIATE_TEST_SUITE_P(Cases, PadZerosTest,
                         ::testing::Values(PadCase{"2", "7", "07"}, PadCase{"2", "12", "12"},
                                           PadCase{"4", "2009", "2009"}, PadCase{"4", "9", "0009"},
                                           PadCase{"2", "", "00"}, PadCase{"2", "123", "123"}));

TEST_F(UntLibTest, ForceChangeMustBeAPresentDword)
{
    EXPECT_EQ(errorOf([] { Read_Force_Change(); }), "Failed to get data for 'ForceChange'");
    key().writeInteger("ForceChange", 0);
    EXPECT_FALSE(Read_Force_Change());
    key().writeInteger("ForceChange", 1);
    EXPECT_TRUE(Read_Force_Change());
    key().writeString("ForceChange", "1");
    EXPECT_EQ(errorOf([] { Read_Force_Change(); }), "Invalid data type for 'ForceChange'");
}

TEST_F(UntLibTest, PrepareCreatesThePrivateFolderOnceAndFailsWithoutForceChange)
{
    key().writeString("Path", data.path());
    // Path is set but ForceChange is not, so the throw comes from Read_Force_Change, which runs
    // after the folders are made.
    EXPECT_EQ(errorOf([] { Prepare_Database(); }), "Failed to get data for 'ForceChange'");

    key().writeInteger("ForceChange", 1);
    QFile marker(data.filePath("temp/marker"));
    const PreparedDatabase first = Prepare_Database();
    EXPECT_EQ(first.privateFolder, data.path() + "/temp");
    EXPECT_TRUE(first.forcedFlush);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // The marker written into temp between the two calls shows that the second call neither
    // recreates nor empties the folder.
    Prepare_Database();
    EXPECT_TRUE(marker.exists()) << "a later connect finds the folder and leaves it alone";
}

TEST_F(UntLibTest, AnEmptyDataFolderIsRefused)
{
    key().writeInteger("ForceChange", 0);
    EXPECT_NE(errorOf([] { Prepare_Database(); }).find("'Path'"), std::string::npos);
    // Checks that an empty Path did not fall back to making temp at the file-system root.
    EXPECT_FALSE(QDir("/temp").exists());
}

TEST_F(UntLibTest, BackupPathIsStoredExactlyAndARefusedWriteIsReported)
{
    EXPECT_EQ(Read_Backup_Path(), "");
    Write_Backup_Path("/srv/backups\\");
    EXPECT_EQ(Read_Backup_Path(), "/srv/backups\\");

    // Making the store file read-only makes the next write fail.
    ASSERT_TRUE(QFile::setPermissions(Registry().storeFile(), QFile::ReadOwner));
    EXPECT_EQ(errorOf([] { Write_Backup_Path("/elsewhere/"); }), "Failed to set data for 'Caminho_backup'");
    // On the read-only store the key cannot be opened for writing, so the readers answer empty and
    // false instead of throwing.
    EXPECT_EQ(Read_Backup_Path(), "") << "a store that may not be written reads as empty";
    EXPECT_FALSE(Read_Force_Change());
}

} // namespace
