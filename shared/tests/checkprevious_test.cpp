/*
 * Tests the single-instance guard from outside, by starting the instance_probe program as child
 * processes and reading the lines it prints, and from inside, by calling the guard in this
 * process. Probes of one test share a temporary instance folder, so their registrations meet
 * there. The guard refuses starts past the limit, asks the newest registered owner to come
 * forward, and frees a place when an instance ends, whether it quits or is killed. The in-process
 * tests cover the default runtime folder, the error on an unusable folder and the naming of
 * instances by program path.
 */
#include "probeprocess.h"
#include "shared/checkprevious.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tk::shared;

namespace {

// Path of the probe program, taken from the INSTANCE_PROBE macro.
const QString kProbe = QStringLiteral(INSTANCE_PROBE);

class SingleInstance : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Every probe of one test gets this fixture's folder, which the probe hands to
    // SetInstanceFolder, so all of them share one record.
    std::unique_ptr<ProbeProcess> start(int maxInstances = 1, const QString& program = kProbe)
    {
        return std::make_unique<ProbeProcess>(program, folder.path(), maxInstances);
    }

    // Starts a probe that must register; returns it with its window id.
    std::unique_ptr<ProbeProcess> startRegistered(QString* window = nullptr, int maxInstances = 1)
    {
        auto probe = start(maxInstances);
        const QString line = probe->nextLine();
        EXPECT_TRUE(line.startsWith("registered window=")) << line.toStdString();
        // section('=', 1) keeps what follows the first '=', so "registered window=4194305" yields
        // "4194305", the id that later record lines are compared with.
        if (window)
            *window = line.section('=', 1);
        return probe;
    }

    QTemporaryDir folder;
};

TEST_F(SingleInstance, SecondStartIsRefusedAndTheFirstComesForward)
{
    QString window;
    auto first = startRegistered(&window);
    EXPECT_EQ(first->nextLine(), QStringLiteral("record owner=%1 count=1").arg(window));

    // Two refusals in a row show that after the probe's handler minimises its window again, the
    // first instance can still be restored a second time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto second = start();
        EXPECT_EQ(second->nextLine(), "refused");
        // A refused start neither counts itself nor takes the owner's place.
        EXPECT_EQ(second->nextLine(), QStringLiteral("record owner=%1 count=1").arg(window));
        ASSERT_TRUE(second->waitForEnd());
        EXPECT_EQ(second->exitCode(), 3);
        // The first was minimised; it is restored on request.
        EXPECT_EQ(first->nextLine(), "forward normal");
    }
}

struct EndCase
{
    const char* name;
    bool hard;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class AfterTheFirstEnds : public SingleInstance, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(AfterTheFirstEnds, ANewStartIsAFirstInstanceAgain)
{
    auto first = startRegistered();
    // A hard kill gives the probe no chance to release its place, yet the next start must still
    // register with a count of 1.
    if (GetParam().hard)
        first->killHard();
    else
        first->quit();
    ASSERT_TRUE(first->waitForEnd());

    QString window;
    auto next = startRegistered(&window);
    EXPECT_EQ(next->nextLine(), QStringLiteral("record owner=%1 count=1").arg(window));
    // And the new first instance is reachable for the start after it.
    auto refused = start();
    EXPECT_EQ(refused->nextLine(), "refused");
    EXPECT_EQ(next->nextLine(), "forward normal");
}

INSTANTIATE_TEST_SUITE_P(Ends, AfterTheFirstEnds,
                         ::testing::Values(EndCase{"Quit", false}, EndCase{"KilledWithSigkill", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstance, CopyInAnotherFolderRunsAlongside)
{
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("instance_probe");
    ASSERT_TRUE(QFile::copy(kProbe, copy));
    // The copy keeps the probe's permissions so that it can still be run.
    QFile::setPermissions(copy, QFile::permissions(kProbe));

    // Both programs use the same instance folder and differ only in path. Because the instance
    // name follows the program path, each one counts alone at 1.
    auto first = startRegistered();
    auto other = start(1, copy);
    EXPECT_TRUE(other->nextLine().startsWith("registered")) << other->linesSoFar().join('|').toStdString();
    EXPECT_TRUE(other->nextLine().endsWith("count=1"));
}

TEST_F(SingleInstance, LimitAdmitsThatManyAndTheLastRegisteredComesForward)
{
    QString window1, window2;
    auto first = startRegistered(&window1, 2);
    EXPECT_TRUE(first->nextLine().endsWith("count=1"));
    auto second = startRegistered(&window2, 2);
    // The owner becomes the latest registered window, not the first.
    EXPECT_EQ(second->nextLine(), QStringLiteral("record owner=%1 count=2").arg(window2));

    auto third = start(2);
    EXPECT_EQ(third->nextLine(), "refused");
    // The refused third start leaves the count at 2.
    EXPECT_TRUE(third->nextLine().endsWith("count=2"));
    EXPECT_EQ(second->nextLine(), "forward normal");

    // One leaves: the count drops and a new start fits in again.
    second->quit();
    ASSERT_TRUE(second->waitForEnd());
    // With second gone, first still holds one place, so the fourth start brings the count back to
    // 2.
    auto fourth = startRegistered(nullptr, 2);
    EXPECT_TRUE(fourth->nextLine().endsWith("count=2"));
}

// In this process: the state lives in the user's runtime folder and goes with the release.
TEST(SingleInstanceInProcess, RegistersInTheRuntimeFolderAndReleases)
{
    QTemporaryDir runtime; // 0700 and ours, as a runtime folder must be
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // An empty folder makes the guard use its default, which is the runtime folder just set; the
    // environment is restored at the end.
    SetInstanceFolder({});

    QWidget window;
    window.show();
    EXPECT_FALSE(CheckSingleInstance(window.winId(), 1));
    const InstanceRecord held = ReadInstanceRecord();
    EXPECT_EQ(held.OwnerWindow, quint32(window.winId()));
    EXPECT_EQ(held.InstanceCount, 1);
    const QString name = InstanceName(QCoreApplication::applicationFilePath());
    EXPECT_TRUE(QFile::exists(QDir(runtime.path()).filePath(name + ".lock")));
    // A second check while this process already holds its place is a usage error and throws
    // std::logic_error.
    EXPECT_THROW(CheckSingleInstance(window.winId(), 1), std::logic_error);

    ReleaseInstance();
    EXPECT_EQ(ReadInstanceRecord().InstanceCount, 0);
    ReleaseInstance(); // a second release changes nothing
    // After the release, the same process may register again, here with window id 0.
    EXPECT_FALSE(CheckSingleInstance(0, 1));
    EXPECT_EQ(ReadInstanceRecord().InstanceCount, 1);
    ReleaseInstance();

    qputenv("XDG_RUNTIME_DIR", previous);
}

TEST(SingleInstanceInProcess, UnusableFolderFailsWithTheSystemsError)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a regular file, so using it fails with the system's not-a-directory
    // error, whose text the std::runtime_error carries.
    SetInstanceFolder(dir.filePath("file/instances"));
    try {
        CheckSingleInstance(0, 1);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Not a directory")) << e.what();
    }
    // Resetting to the default keeps the unusable folder from reaching later tests.
    SetInstanceFolder({});
}

TEST(SingleInstanceInProcess, NameFollowsTheExactProgramPath)
{
    const QString a = InstanceName("/opt/taskarion/bin/Taskarion");
    EXPECT_EQ(a, InstanceName("/opt/taskarion/bin/Taskarion"));
    // Names depend on the path letter for letter, so a change of case alone gives a different
    // instance.
    EXPECT_NE(a, InstanceName("/opt/Taskarion/bin/Taskarion"));
    EXPECT_NE(a, InstanceName("/srv/taskarion/bin/Taskarion"));
    EXPECT_NE(a, InstanceName("/opt/taskarion/bin/TaskarionServer"));
    // Any path, however long or strange, gives a usable socket name.
    const QString odd = InstanceName("/tmp/" + QString(300, QChar(0x00E7)) + "/a b/Taskarion");
    // The odd path is hundreds of bytes long and holds a space, yet its name stays short and
    // contains no slash.
    EXPECT_LE(odd.toUtf8().size(), 41);
    EXPECT_FALSE(odd.contains('/'));
}

} // namespace
