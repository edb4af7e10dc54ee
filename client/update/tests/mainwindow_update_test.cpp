/*
 * Tests the main window's update check against a loopback HTTP site: showing the window starts one
 * check, destroying it stops a check still waiting on the site, and a newer version lands in the
 * per-user folder. The fixture points XDG_DATA_HOME at a temporary folder, so the update folder
 * lies there, and puts the old value back afterwards.
 */
#include "client/testsupport/mainwindowfixture.h"
#include "client/update/updatecheck.h"

#include "platform/shell/download.h"
#include "platform/shell/testing/httpresponder.h"

#include <QApplication>
#include <QTest>

using tk::shell::testing::HttpResponder;

namespace {

// The main window with the update site (UpdateUrl) on a loopback port and the per-user data folder
// in a temporary folder.
class MainWindowUpdate : public MainWindowFixture
{
protected:
    QTemporaryDir userData;
    // Read when the fixture is built, before SetUp changes it, so TearDown can restore it.
    QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    HttpResponder site;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        qputenv("XDG_DATA_HOME", userData.path().toLocal8Bit());
        // The recording shell gets the real downloader, so the check's download goes over HTTP to
        // site.
        recording.setDownloader(&tk::shell::downloadFile);
        ASSERT_TRUE(site.listen());
        setSetting("UpdateUrl", site.url("/taskarion/").toString());
        createWindow();
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        qputenv("XDG_DATA_HOME", previousDataHome);
    }
};

TEST_F(MainWindowUpdate, ShowingTheWindowChecksOnceAndClosingItStopsAHangingCheck)
{
    site.setAnswer("/taskarion/siteconfig.ini", {200, "", {}, true});
    window->show();
    // Shown, hidden and shown again, yet only one request for siteconfig.ini is expected below.
    window->hide();
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !site.requestedPaths().isEmpty(); }, 30000));

    window.reset(); // returns only once the check has stopped
    QCoreApplication::processEvents();
    EXPECT_EQ(site.requestedPaths(), QList<QByteArray>{"/taskarion/siteconfig.ini"});
    EXPECT_EQ(messages.boxes().size(), 0);
    // No box and no file in the update folder: a stopped check leaves nothing behind.
    EXPECT_EQ(QDir(tk::client::UpdateFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(MainWindowUpdate, NewerVersionOnTheSiteIsSavedInThePerUserFolder)
{
    site.setAnswer("/taskarion/siteconfig.ini", {200, "[Taskarion]\nwsc=99.0.0.0\n", {}, false});
    site.setAnswer("/taskarion/====arquivo.exe", {200, "new program", {}, false});
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes().isEmpty(); }, 30000));

    EXPECT_EQ(messages.texts(), QStringList{"Update succeseful"});
    // The update folder lies under the temporary per-user folder that XDG_DATA_HOME names.
    ASSERT_TRUE(tk::client::UpdateFolder().startsWith(userData.path()));
    QFile saved(QDir(tk::client::UpdateFolder()).filePath("taskarion.exe"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "new program");
    EXPECT_FALSE(QFile::exists(installPath("taskarion.exe"))) << "the install folder is not written";
}

} // namespace
