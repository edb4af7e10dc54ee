/*
 * Tests Registry over a temporary store: value kinds and letter case, the exact error messages,
 * rewrites and deletes, read-only and damaged files, key creation and deletion with subkeys, and
 * writers that follow one another.
 */
#include "platform/registry/registry.h"
#include "platform/testsupport/tempregistry.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tk::registry;

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    tk::testing::TempRegistry temp;

    // Opens Software\Taskarion, creating it if needed, and records a failure without stopping the
    // test.
    Registry opened()
    {
        Registry reg;
        EXPECT_TRUE(reg.openKey(kTaskarionKey, true));
        return reg;
    }

    // Returns the RegistryError message thrown by f, or "no error" when it throws nothing.
    std::string errorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const RegistryError& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(RegistryTest, ValuesKeepTheirKindAcrossObjectsAndLetterCase)
{
    {
        Registry reg = opened();
        reg.writeString("Path", "/data/with \"quotes\" and \\ back");
        reg.writeInteger("ForceChange", 1);
        reg.writeInteger("Negative", -5);
    }
    Registry reg;
    // A leading backslash and a different letter case must still open the same key.
    ASSERT_TRUE(reg.openKey("\\SOFTWARE\\taskarion", false));
    EXPECT_EQ(reg.readString("path"), "/data/with \"quotes\" and \\ back");
    EXPECT_EQ(reg.readInteger("FORCECHANGE"), 1);
    EXPECT_EQ(reg.readInteger("Negative"), -5);
    // Value names keep the order and spelling in which they were first written.
    EXPECT_EQ(reg.valueNames(), (QStringList{"Path", "ForceChange", "Negative"}));
}

TEST_F(RegistryTest, ReadErrorsNameTheValue)
{
    Registry reg = opened();
    reg.writeInteger("Port", 211);
    reg.writeString("Short", "ab");
    reg.writeString("Long", "abcdef");

    EXPECT_EQ(reg.readString("Missing"), "");
    // A missing string reads as empty, but a missing integer throws.
    EXPECT_EQ(errorOf([&] { reg.readInteger("Missing"); }), "Failed to get data for 'Missing'");
    EXPECT_EQ(errorOf([&] { reg.readString("Port"); }), "Invalid data type for 'Port'");
    EXPECT_EQ(errorOf([&] { reg.readInteger("Short"); }), "Invalid data type for 'Short'");
    // The expected messages differ for the two strings, which are two and six characters long.
    EXPECT_EQ(errorOf([&] { reg.readInteger("Long"); }), "Failed to get data for 'Long'");
}

TEST_F(RegistryTest, AValueChangesKindWhenRewritten)
{
    Registry reg = opened();
    reg.writeString("Value", "x");
    reg.writeInteger("Value", 3);
    EXPECT_EQ(reg.readInteger("Value"), 3);
    // Deleting succeeds in any letter case; a second delete finds nothing.
    EXPECT_TRUE(reg.deleteValue("VALUE"));
    EXPECT_FALSE(reg.valueExists("Value"));
    EXPECT_FALSE(reg.deleteValue("Value"));
}

TEST_F(RegistryTest, AReadOnlyStoreReadsEmptyAndRefusesWrites)
{
    opened().writeString("HostIp", "server1");
    const QString file = Registry().storeFile();
    // Takes away every write permission on the store file.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    Registry reg;
    EXPECT_FALSE(reg.openKey(kTaskarionKey, true));
    EXPECT_EQ(reg.readString("HostIp"), "");
    EXPECT_EQ(errorOf([&] { reg.writeString("HostIp", "x"); }), "Failed to set data for 'HostIp'");
    EXPECT_EQ(errorOf([&] { reg.readInteger("ForceChange"); }), "Failed to get data for 'ForceChange'");
}

TEST_F(RegistryTest, ADamagedFileIsReportedAndNeverOverwritten)
{
    const QString file = Registry().storeFile();
    const QByteArray damaged = "[Software\\Taskarion]\n\"Path\"=bogus:1\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    Registry reg;
    const std::string error = errorOf([&] { reg.openKey(kTaskarionKey, true); });
    EXPECT_NE(error.find("damaged at line 2"), std::string::npos) << error;

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is byte for byte unchanged after the failed open.
    EXPECT_EQ(f.readAll(), damaged);
}

TEST_F(RegistryTest, KeysAreCreatedOnlyWhenAskedAndDeletedWithTheirSubkeys)
{
    Registry reg(RootKey::ClassesRoot);
    EXPECT_FALSE(reg.openKey("CLSID\\{1}", false));
    ASSERT_TRUE(reg.openKey("CLSID\\{1}\\LocalServer32", true));
    // An empty name writes the key's default value.
    reg.writeString("", "/opt/TaskarionServer");
    EXPECT_TRUE(reg.keyExists("clsid\\{1}"));
    EXPECT_TRUE(reg.deleteKey("CLSID\\{1}"));
    EXPECT_FALSE(reg.keyExists("CLSID\\{1}\\LocalServer32"));
    // The ClassesRoot key does not exist under the default root.
    EXPECT_FALSE(Registry().keyExists("CLSID\\{1}")) << "roots are separate files";
}

TEST_F(RegistryTest, WritersInTurnKeepEachOthersValues)
{
    Registry a = opened();
    Registry b = opened();
    a.writeString("A", "1");
    b.writeString("B", "2"); // b read the file before a wrote; its write must not drop A
    Registry c = opened();
    EXPECT_EQ(c.readString("A"), "1");
    EXPECT_EQ(c.readString("B"), "2");
}

} // namespace
