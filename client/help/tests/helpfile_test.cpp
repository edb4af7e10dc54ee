/*
 * Checks OpenHelpFileIn against a temporary install folder. A recording shell stands in for the
 * desktop and a recorder catches message boxes, so nothing is really opened or shown.
 */
#include "client/help/helpfile.h"

#include "platform/shell/recordingshell.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tk::client::OpenHelpFileIn;
using tk::ui::MessageType;

namespace {

class HelpFile : public ::testing::Test
{
protected:
    QTemporaryDir install;
    tk::shell::RecordingShell recording;
    // Declared after recording; because members are built in declaration order, it always refers
    // to a recorder that already exists.
    tk::shell::ScopedShell scope{recording};
    tk::ui::testing::MessageRecorder messages;
};

TEST_F(HelpFile, PresentFileIsHandedToTheDesktop)
{
    // An empty file is enough, since only its existence as a file is checked.
    QFile help(install.filePath("Tavelin.chm"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    OpenHelpFileIn(install.path());
    EXPECT_EQ(recording.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(install.filePath("Tavelin.chm"))});
    EXPECT_EQ(messages.boxes().size(), 0);
}

TEST_F(HelpFile, MissingFileIsToldInABox)
{
    OpenHelpFileIn(install.path());
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes()[0].type, MessageType::Warning);
    EXPECT_EQ(messages.boxes()[0].text,
              "The help file " + QDir::toNativeSeparators(install.filePath("Tavelin.chm")) + " was not found.");
    EXPECT_EQ(recording.openedUrls(), QList<QUrl>{});
}

TEST_F(HelpFile, FolderOfThatNameIsNoHelpFile)
{
    ASSERT_TRUE(QDir(install.path()).mkdir("Tavelin.chm"));
    OpenHelpFileIn(install.path());
    EXPECT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(recording.openedUrls(), QList<QUrl>{});
}

TEST_F(HelpFile, WithoutAnInstallFolderNothingIsLookedFor)
{
    // Not the help file at the root of the disk.
    OpenHelpFileIn(QString());
    EXPECT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(recording.openedUrls(), QList<QUrl>{});
}

} // namespace
