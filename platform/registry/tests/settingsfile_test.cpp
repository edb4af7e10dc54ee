// A settings file is read in time linear in its size, and once per program run unless it changes: a
// program opens many keys, and another process may write the file meanwhile (through a rename).
#include "platform/registry/registry.h"
#include "platform/registry/storecache.h"
#include "platform/testsupport/tempregistry.h"

#include <QFile>
#include <QSaveFile>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace tk::registry;

namespace {

class SettingsFileTest : public ::testing::Test
{
protected:
    tk::testing::TempRegistry temp;
    const QString file = Registry().storeFile();

    // Writes the file as another process would: a temporary file renamed into place.
    void writeAsAnotherProcess(const QByteArray& text)
    {
        QSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        ASSERT_TRUE(out.commit());
    }

    // `count` keys Software\Taskarion\Key<n>, each holding Number = n and Name = "key <n>".
    static QByteArray manyKeys(int count)
    {
        QByteArray text = "; written by a test\n";
        text.reserve(count * 64);
        for (int n = 0; n < count; ++n)
            text += QStringLiteral("[Software\\Taskarion\\Key%1]\n\"Number\"=dword:%2\n\"Name\"=\"key %1\"\n")
                        .arg(n)
                        .arg(n, 8, 16, QLatin1Char('0'))
                        .toUtf8();
        return text;
    }
};

// Runs `work` on a thread of its own and waits for it at most `limit`: a guard against a load that
// takes minutes, not a measure of speed.
bool finishesWithin(std::chrono::seconds limit, std::function<void()> work)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, work = std::move(work)] {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

TEST_F(SettingsFileTest, AFileOfFiftyThousandKeysLoads)
{
    writeAsAnotherProcess(manyKeys(50000));
    struct Read
    {
        bool opened = false;
        qint32 number = 0;
        QString name;
        bool parentExists = false;
    };
    auto read = std::make_shared<Read>();
    ASSERT_TRUE(finishesWithin(std::chrono::seconds(120), [read] {
        Registry reg;
        read->opened = reg.openKey(QStringLiteral("software\\taskarion\\KEY49999"), false);
        read->number = reg.readInteger(QStringLiteral("number"));
        read->name = reg.readString(QStringLiteral("Name"));
        read->parentExists = reg.keyExists(QStringLiteral("Software\\Taskarion"));
    })) << "50,000 keys did not load within two minutes";
    EXPECT_TRUE(read->opened);
    EXPECT_EQ(read->number, 49999);
    EXPECT_EQ(read->name, QStringLiteral("key 49999"));
    EXPECT_TRUE(read->parentExists);
}

TEST_F(SettingsFileTest, OpeningManyKeysReadsTheFileOnce)
{
    writeAsAnotherProcess(manyKeys(2000));
    const quint64 before = storecache::readsSoFar();
    for (int n = 0; n < 2000; n += 7) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Taskarion\\Key%1").arg(n), false));
        EXPECT_EQ(reg.readInteger(QStringLiteral("Number")), n);
        EXPECT_TRUE(reg.keyExists(QStringLiteral("Software\\Taskarion\\Key%1").arg(n)));
    }
    EXPECT_FALSE(Registry().openKey(QStringLiteral("Software\\Taskarion\\Key2000"), false));
    EXPECT_EQ(storecache::readsSoFar() - before, 1u);

    // What this process writes, every object sees at once, with no need to read the file again.
    Registry writer;
    ASSERT_TRUE(writer.openKey(QStringLiteral("Software\\Taskarion\\Key5"), false));
    writer.writeInteger(QStringLiteral("Number"), -5);
    Registry reader;
    ASSERT_TRUE(reader.openKey(QStringLiteral("SOFTWARE\\TASKARION\\KEY5"), false));
    EXPECT_EQ(reader.readInteger(QStringLiteral("Number")), -5);
    EXPECT_EQ(storecache::readsSoFar() - before, 1u);
}

TEST_F(SettingsFileTest, EveryWriteOfAnotherProcessIsSeen)
{
    // Two writes of the same size in one breath: neither size nor a coarse clock tells them apart.
    for (const char* host : {"server-1", "server-2", "server-3"}) {
        writeAsAnotherProcess(QByteArray("[Software\\Taskarion]\n\"HostIp\"=\"") + host + "\"\n");
        Registry reg;
        ASSERT_TRUE(reg.openKey(kTaskarionKey, false));
        EXPECT_EQ(reg.readString(QStringLiteral("HostIp")), QString::fromLatin1(host));
    }

    // A write of this process after another's keeps the other's values.
    Registry reg;
    ASSERT_TRUE(reg.openKey(kTaskarionKey, false));
    writeAsAnotherProcess("[Software\\Taskarion]\n\"HostIp\"=\"server-4\"\n\"SocketPort\"=dword:00000d3b\n");
    reg.writeString(QStringLiteral("Path"), QStringLiteral("/srv/data"));
    Registry after;
    ASSERT_TRUE(after.openKey(kTaskarionKey, false));
    EXPECT_EQ(after.readString(QStringLiteral("HostIp")), QStringLiteral("server-4"));
    EXPECT_EQ(after.readInteger(QStringLiteral("SocketPort")), 3387);
    EXPECT_EQ(after.readString(QStringLiteral("Path")), QStringLiteral("/srv/data"));
}

TEST_F(SettingsFileTest, AKeyOfManyValuesFindsEachInAnyLetterCase)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(kTaskarionKey, true));
    QStringList names;
    for (int n = 0; n < 20; ++n) {
        names << QStringLiteral("Value%1").arg(n);
        reg.writeInteger(names.back(), n);
    }
    reg.writeString(QStringLiteral("VALUE7"), QStringLiteral("seven")); // the first spelling stays
    EXPECT_TRUE(reg.deleteValue(QStringLiteral("value3")));
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("Value3")));
    names.removeAt(3);

    Registry again;
    ASSERT_TRUE(again.openKey(kTaskarionKey, false));
    EXPECT_EQ(again.valueNames(), names);
    EXPECT_FALSE(again.valueExists(QStringLiteral("Value3")));
    EXPECT_EQ(again.readString(QStringLiteral("value7")), QStringLiteral("seven"));
    for (int n : {0, 4, 19})
        EXPECT_EQ(again.readInteger(QStringLiteral("VALUE%1").arg(n)), n);
}

TEST_F(SettingsFileTest, ADamagedFileIsReportedAgainAtEveryOpen)
{
    writeAsAnotherProcess("[Software\\Taskarion]\n\"Path\"=\"/a\"\n");
    ASSERT_TRUE(Registry().openKey(kTaskarionKey, false));
    writeAsAnotherProcess("[Software\\Taskarion]\n\"Path\"=bogus:1\n");
    for (int i = 0; i < 2; ++i) {
        try {
            Registry().openKey(kTaskarionKey, false);
            FAIL() << "a damaged file was taken";
        } catch (const RegistryError& e) {
            EXPECT_NE(e.message().indexOf(QStringLiteral("damaged at line 2")), -1) << e.what();
        }
    }
}

// A file far larger than any the programs write is refused before it is read.
TEST_F(SettingsFileTest, AFileLargerThanAnyTheProgramsWriteIsRefusedUnread)
{
    writeAsAnotherProcess("[Software\\Taskarion]\n\"Path\"=\"/a\"\n");
    {
        QFile grown(file);
        ASSERT_TRUE(grown.resize(64 * 1024 * 1024 + 1)); // sparse: no bytes to write
    }
    try {
        Registry().openKey(kTaskarionKey, false);
        FAIL() << "an oversized file was taken";
    } catch (const RegistryError& e) {
        EXPECT_NE(e.message().indexOf(QStringLiteral("is damaged: it holds 67108865 bytes")), -1) << e.what();
    }
}

} // namespace
