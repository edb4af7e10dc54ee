/*
 * Tests the launcher with its shell calls going to a RecordingShell, so program starts and opened
 * documents are captured as values and can be made to fail. Each test shows a fresh window. The
 * parameterised cases pair a sequence of clicks with the starts it must produce and the option
 * that must be left checked. The PrintTo overloads let gtest print starts, URLs and cases readably
 * when an expectation fails.
 */
#include "platform/shell/recordingshell.h"
#include "platform/ui/crashreport.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/messagerecorder.h"
#include "tools/start/form_principal.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using tk::shell::ProgramStart;
using tk::start::TForm1;
using tk::ui::testing::clickButton;

namespace tk::shell {

// Defined in ProgramStart's own namespace so gtest finds it by argument-dependent lookup.
void PrintTo(const ProgramStart& start, std::ostream* os)
{
    *os << '{' << start.program.toStdString() << " in " << start.workingFolder.toStdString() << " with "
        << start.arguments.join(' ').toStdString() << '}';
}

} // namespace tk::shell

void PrintTo(const QUrl& url, std::ostream* os) { *os << url.toString().toStdString(); }

namespace {

// Mirrors startSetup: the file beside the test binary, no arguments, and the binary's folder as
// working folder.
ProgramStart setupStart(const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath();
    return {QDir(folder).filePath(name), {}, folder};
}

// The application object exists only once the tests run, so the expected starts are made then.
enum Chosen { Server, Client };

ProgramStart expected(Chosen setup)
{
    return setupStart(setup == Server ? tk::start::kServerSetup : tk::start::kClientSetup);
}

class Launcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tk::ui::setExceptionReporting(tk::ui::ExceptionReporting::PlainErrorBox);
        // Every case starts from a visible window with the server option checked.
        form.show();
    }
    void TearDown() override { tk::ui::setExceptionReporting(tk::ui::ExceptionReporting::CrashReport); }

    tk::shell::RecordingShell recording;
    // Declaration order builds the recording shell, then the scope over it, then the form, and
    // destroys them in reverse.
    tk::shell::ScopedShell scope{recording};
    tk::ui::testing::MessageRecorder recorder;
    TForm1 form;
};

struct ChoiceCase
{
    const char* name;
    std::function<void(TForm1&)> act;
    std::vector<Chosen> started;
    bool clientSelected;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class LauncherChoice : public Launcher, public ::testing::WithParamInterface<ChoiceCase>
{
};

TEST_P(LauncherChoice, StartsTheChosenSetupOncePerRequestFromTheLaunchersFolder)
{
    GetParam().act(form);

    QList<ProgramStart> started;
    for (Chosen setup : GetParam().started)
        started << expected(setup);
    EXPECT_EQ(recording.starts(), started);
    EXPECT_EQ(form.clientOption().isChecked(), GetParam().clientSelected);
    // Exactly one option is checked after every case.
    EXPECT_NE(form.serverOption().isChecked(), form.clientOption().isChecked());
    // No case in this suite touches the help link.
    EXPECT_TRUE(recording.openedUrls().isEmpty());
    EXPECT_TRUE(form.isVisible());
}

const auto install = [](TForm1& f) { clickButton(f, "&Install"); };
// A single click checks a radio button without starting anything, as PickingAloneStartsNothing
// shows.
const auto pick = [](QRadioButton& option) { QTest::mouseClick(&option, Qt::LeftButton); };

INSTANTIATE_TEST_SUITE_P(
    Requests, LauncherChoice,
    ::testing::Values(ChoiceCase{"InstallUntouchedStartsServer", install, {Server}, false},
                      ChoiceCase{"InstallTwiceStartsTwice",
                                 [](TForm1& f) {
                                     // Two presses give two starts, because nothing blocks a
                                     // repeated request.
                                     install(f);
                                     install(f);
                                 },
                                 {Server, Server},
                                 false},
                      ChoiceCase{"PickClientThenInstall",
                                 [](TForm1& f) {
                                     pick(f.clientOption());
                                     install(f);
                                 },
                                 {Client},
                                 true},
                      ChoiceCase{"PickingAloneStartsNothing", [](TForm1& f) { pick(f.clientOption()); }, {}, true},
                      ChoiceCase{"DoubleClickOnClient",
                                 [](TForm1& f) { QTest::mouseDClick(&f.clientOption(), Qt::LeftButton); },
                                 {Client},
                                 true},
                      ChoiceCase{"DoubleClickOnServerAfterClient",
                                 [](TForm1& f) {
                                     pick(f.clientOption());
                                     // A double click on the server option moves the selection
                                     // back from the client and starts only the server setup.
                                     QTest::mouseDClick(&f.serverOption(), Qt::LeftButton);
                                 },
                                 {Server},
                                 false},
                      ChoiceCase{"BackToServerThenInstall",
                                 [](TForm1& f) {
                                     pick(f.clientOption());
                                     pick(f.serverOption());
                                     install(f);
                                 },
                                 {Server},
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Launcher, HelpLinkOpensTheHelpFileBesideTheLauncher)
{
    QTest::mouseClick(&form.helpLink(), Qt::LeftButton);

    const QUrl helpFile =
        QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(tk::start::kHelpFile));
    EXPECT_EQ(recording.openedUrls(), QList<QUrl>{helpFile});
    EXPECT_TRUE(recording.starts().isEmpty());
}

TEST_F(Launcher, FailedRequestsLeaveTheLauncherAsItWasWithoutAMessage)
{
    // Both the start and the open report failure; the launcher ignores the results, so no box
    // appears and the selection stays.
    recording.setStartSucceeds(false);
    recording.setOpenSucceeds(false);

    clickButton(form, "&Install");
    QTest::mouseClick(&form.helpLink(), Qt::LeftButton);
    clickButton(form, "&Install");

    // Each Install click is still recorded once, even though every start fails.
    EXPECT_EQ(recording.starts(), (QList<ProgramStart>{expected(Server), expected(Server)}));
    EXPECT_EQ(recording.openedUrls().size(), 1);
    EXPECT_TRUE(recorder.boxes().isEmpty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.serverOption().isChecked());
}

TEST_F(Launcher, ExitClosesWithoutStartingAnything)
{
    clickButton(form, "&Exit");

    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(recording.starts().isEmpty());
    EXPECT_TRUE(recording.openedUrls().isEmpty());
}

} // namespace
