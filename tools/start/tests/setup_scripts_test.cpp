/*
 * Runs the medium's setup scripts as child processes against a temporary folder tree and a
 * temporary registry. It then checks the files installed under the prefix and the values written
 * to the store. SetUp copies the two scripts and their shared common.sh from MEDIUM_SOURCE, and
 * fills the medium with programs that just exit 0 and with plain data files. run passes the
 * install location through TASKARION_PREFIX and starts a script from the medium folder. Results
 * are read back through Registry, so the scripts and the C++ code are held to the same store.
 */
#include "platform/registry/registry.h"
#include "platform/testsupport/tempregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

using tk::registry::Registry;
using tk::registry::RootKey;

namespace {

// A medium as make-medium.sh lays it out, with stand-ins for the programs, a prefix and a registry
// folder of its own.
class SetupScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* file : {"TavelinServer", "TavelinClient", "setup/common.sh"})
            copyToMedium(QStringLiteral(MEDIUM_SOURCE "/") + file, file);
        addProgram("setup/server/TaskarionServer");
        addProgram("setup/server/TkSocket");
        addProgram("setup/client/Taskarion");
        addProgram("setup/client/TkConnection");
        addFile("setup/client/data/country", "countries");
        addFile("Tavelin.chm", "help");
        // The prefix contains a blank, so any unquoted use of it in a script would split the path.
        prefix = root.filePath(QStringLiteral("opt/task arion"));
    }

    QString mediumPath(const QString& name) const { return root.filePath("medium/" + name); }

    void copyToMedium(const QString& from, const QString& name)
    {
        // mkpath creates whatever folders the path needs, such as medium/setup for common.sh.
        QDir().mkpath(QFileInfo(mediumPath(name)).absolutePath());
        // QFile::copy keeps the permissions, so a script that lost its executable bit fails here.
        ASSERT_TRUE(QFile::copy(from, mediumPath(name))) << from.toStdString();
    }
    void addFile(const QString& name, const QByteArray& content, bool program = false)
    {
        QDir().mkpath(QFileInfo(mediumPath(name)).absolutePath());
        QFile file(mediumPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Only programs get execute bits for owner, group and others. Data files keep the default
        // permissions, which the installed-file checks depend on.
        if (program)
            file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }
    void addProgram(const QString& name) { addFile(name, "#!/bin/sh\nexit 0\n", true); }

    // Runs a setup script as Start does: directly, without a shell in front of it.
    int run(const QString& script, QString* errors = nullptr)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TASKARION_PREFIX"), prefix);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root.filePath("medium"));
        process.start(mediumPath(script), {});
        EXPECT_TRUE(process.waitForFinished(30000)) << script.toStdString();
        if (errors)
            *errors = QString::fromLocal8Bit(process.readAllStandardError());
        // A script that crashed or was killed returns -1, which matches no expected exit code.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QByteArray registryText() const
    {
        QFile file(Registry().storeFile());
        // A missing or unreadable store gives empty bytes, so snapshots can be compared before the
        // first write.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root;
    tk::testing::TempRegistry registry;
    QString prefix;
};

struct SetupCase
{
    const char* script;
    std::vector<std::pair<QString, bool>> installed; // under the prefix; true for a program
    std::map<QString, QString> strings; // value -> path under the prefix
    // Integer values expected under the settings key, by name.
    std::map<QString, qint32> numbers;
};

void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.script; }

class EachSetup : public SetupScripts, public ::testing::WithParamInterface<SetupCase>
{
};

TEST_P(EachSetup, InstallsItsProgramsAndWritesTheSettingsItsProgramReads)
{
    QString errors;
    ASSERT_EQ(run(GetParam().script, &errors), 0) << errors.toStdString();

    for (const auto& [name, program] : GetParam().installed) {
        const QFileInfo file(prefix + u'/' + name);
        EXPECT_TRUE(file.isFile()) << name.toStdString();
        // isExecutable must match exactly, so a data file installed with execute bits fails as
        // surely as a program installed without them.
        EXPECT_EQ(file.isExecutable(), program) << name.toStdString();
    }
    Registry reg(RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, false));
    for (const auto& [name, path] : GetParam().strings)
        EXPECT_EQ(reg.readString(name), prefix + u'/' + path) << name.toStdString();
    for (const auto& [name, number] : GetParam().numbers)
        EXPECT_EQ(reg.readInteger(name), number) << name.toStdString();
    // The value count must equal the expected names, so any extra value written under the key
    // fails the test.
    EXPECT_EQ(reg.valueNames().size(), int(GetParam().strings.size() + GetParam().numbers.size()));
}

// The server script installs both server programs and writes Path, ForceChange and SocketPort. The
// client script installs its programs, the country data and the help file, and writes
// Path_Taskarion and SocketPort.
INSTANTIATE_TEST_SUITE_P(Media, EachSetup,
                         ::testing::Values(SetupCase{"TavelinServer",
                                                     {{"server/TaskarionServer", true}, {"server/TkSocket", true}},
                                                     {{"Path", "server/data"}},
                                                     {{"ForceChange", 1}, {"SocketPort", 211}}},
                                           SetupCase{"TavelinClient",
                                                     {{"client/Taskarion", true},
                                                      {"client/TkConnection", true},
                                                      {"client/data/country", false},
                                                      {"client/Tavelin.chm", false}},
                                                     {{"Path_Taskarion", "client"}},
                                                     {{"SocketPort", 211}}}),
                         [](const auto& info) { return std::string(info.param.script); });

TEST_F(SetupScripts, ServerDataFolderIsTheServersAlone)
{
    ASSERT_EQ(run("TavelinServer"), 0);
    const QFileInfo data(prefix + "/server/data");
    ASSERT_TRUE(data.isDir());
    // Masking with every group and other bit and expecting none left means only the owner can
    // reach the data folder.
    EXPECT_EQ(data.permissions()
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther | QFile::ExeGroup
                     | QFile::ExeOther),
              QFile::Permissions());
}

// TkSocket serves a class, and knows which program to start for it, only once a server registered it.
TEST_F(SetupScripts, ServerSetupRegistersTheInstalledServerForTkSocket)
{
    ASSERT_TRUE(QFile::remove(mediumPath("setup/server/TaskarionServer")));
    // The program named by TK_SERVER_PROGRAM replaces the script that only exits, so the class
    // registration checked below comes from that program.
    copyToMedium(QStringLiteral(TK_SERVER_PROGRAM), "setup/server/TaskarionServer");
    QString errors;
    ASSERT_EQ(run("TavelinServer", &errors), 0) << errors.toStdString();

    // For each class key under the classes root, Sockets must read "1" and the default value of
    // LocalServer32 must be the installed server path.
    for (const QString clsid : {"{B5B287A5-768D-4B8D-93A4-B5B962244934}", "{DF140505-10D5-4431-8217-ACD2DA23221B}"}) {
        const QString key = "CLSID\\" + clsid;
        Registry classes(RootKey::ClassesRoot);
        ASSERT_TRUE(classes.openKey(key, false)) << clsid.toStdString();
        EXPECT_EQ(classes.readString("Sockets"), "1") << clsid.toStdString();
        Registry server(RootKey::ClassesRoot);
        ASSERT_TRUE(server.openKey(key + "\\LocalServer32", false)) << clsid.toStdString();
        EXPECT_EQ(server.readString(QString()), prefix + "/server/TaskarionServer") << clsid.toStdString();
    }
}

TEST_F(SetupScripts, ServerSetupFailsWhenTheServerCannotRegister)
{
    ASSERT_TRUE(QFile::remove(mediumPath("setup/server/TaskarionServer")));
    // A server program that exits with code 3 must make the script fail with a message saying it
    // could not register.
    addFile("setup/server/TaskarionServer", "#!/bin/sh\nexit 3\n", true);
    QString errors;
    EXPECT_NE(run("TavelinServer", &errors), 0);
    EXPECT_TRUE(errors.contains("could not register")) << errors.toStdString();
}

TEST_F(SetupScripts, RunningAgainKeepsChoicesOtherSettingsAndData)
{
    {
        // The inner scope ends this Registry before any script runs.
        Registry reg(RootKey::LocalMachine);
        ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
        reg.writeString("HostIp", "server01");
        reg.writeString("Caminho_backup", "/srv/backups/");
        reg.writeInteger("SocketPort", 47211);
        // Of the wrong kind, the server could not connect its database: setup mends it.
        reg.writeString("ForceChange", "1");
        // A key outside the settings key checks that setup leaves unrelated keys untouched.
        ASSERT_TRUE(reg.openKey("\\Software\\Other", true));
        reg.writeString("Kept", "as it was");
    }
    ASSERT_EQ(run("TavelinServer"), 0);
    ASSERT_EQ(run("TavelinClient"), 0);
    // An empty database file created after the first runs must survive the second runs, so a rerun
    // does not clear the data folder.
    QFile database(prefix + "/server/data/taskarion.db");
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.close();
    const QByteArray afterFirst = registryText();

    ASSERT_EQ(run("TavelinServer"), 0);
    ASSERT_EQ(run("TavelinClient"), 0);

    // The store must be byte-identical after the second pair of runs, so settings already present,
    // including the mended ForceChange, are not rewritten.
    EXPECT_EQ(registryText(), afterFirst);
    EXPECT_TRUE(QFileInfo::exists(prefix + "/server/data/taskarion.db"));
    Registry reg(RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, false));
    EXPECT_EQ(reg.readString("HostIp"), "server01");
    EXPECT_EQ(reg.readString("Caminho_backup"), "/srv/backups/");
    EXPECT_EQ(reg.readInteger("SocketPort"), 47211);
    EXPECT_EQ(reg.readInteger("ForceChange"), 1);
    EXPECT_EQ(reg.readString("Path"), prefix + "/server/data");
    ASSERT_TRUE(reg.openKey("\\Software\\Other", false));
    EXPECT_EQ(reg.readString("Kept"), "as it was");
}

TEST_F(SetupScripts, PrefixWithQuotesBackslashesAndBlanksIsStoredExactly)
{
    // The prefix holds double and single quotes, a backslash, a tab, blanks and a command
    // substitution. If a script evaluated it, touch would create medium/x, which the last check
    // rules out.
    prefix = root.filePath(QStringLiteral("my \"odd\" \\ pre\tfix $(touch x) 'q'"));
    ASSERT_EQ(run("TavelinClient"), 0);

    Registry reg(RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, false));
    EXPECT_EQ(reg.readString("Path_Taskarion"), prefix + "/client");
    EXPECT_TRUE(QFileInfo(prefix + "/client/Taskarion").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(root.filePath("medium/x")));
}

TEST_F(SetupScripts, MediumWithoutTheProgramFailsAndChangesNothing)
{
    ASSERT_TRUE(QFile::remove(mediumPath("setup/server/TaskarionServer")));
    QString errors;
    EXPECT_NE(run("TavelinServer", &errors), 0);
    EXPECT_TRUE(errors.contains("TaskarionServer")) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(prefix));
    // No store file exists either, so the script checks the medium before writing any setting.
    EXPECT_FALSE(QFileInfo::exists(Registry().storeFile()));
}

TEST_F(SetupScripts, WaitsWhileAProgramHoldsTheSettingsLock)
{
    // The store folder must exist for QLockFile to create the lock beside the store file.
    QDir().mkpath(Registry::storeFolder());
    QLockFile held(Registry().storeFile() + ".lock");
    // tryLock(0) takes the lock at once or fails, so the lock is held before the script starts.
    ASSERT_TRUE(held.tryLock(0));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TASKARION_PREFIX", prefix);
    process.setProcessEnvironment(env);
    process.start(mediumPath("TavelinClient"), {});
    ASSERT_TRUE(process.waitForStarted());

    // While the lock is held for 600 ms the script must not have created the store; releasing the
    // lock lets it go on.
    QThread::msleep(600);
    EXPECT_FALSE(QFileInfo::exists(Registry().storeFile()));
    held.unlock();

    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    Registry reg(RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, false));
    EXPECT_EQ(reg.readString("Path_Taskarion"), prefix + "/client");
    // The script removes its own lock when it is done.
    EXPECT_FALSE(QFileInfo::exists(Registry().storeFile() + ".lock"));
}

TEST_F(SetupScripts, LockLeftByAProcessThatIsGoneDoesNotBlock)
{
    QDir().mkpath(Registry::storeFolder());
    QFile lock(Registry().storeFile() + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lock file is written with plain QFile in QLockFile's three-line layout, so no process
    // holds it. The script must go past it, write the store and remove the lock.
    lock.write("2147483646\nTkConnection\nsomehost\n");
    lock.close();

    ASSERT_EQ(run("TavelinServer"), 0);
    EXPECT_FALSE(registryText().isEmpty());
    EXPECT_FALSE(lock.exists());
}

} // namespace
