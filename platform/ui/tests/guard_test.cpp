/*
 * Tests the guard around slots and other code. An escaping exception is caught and shown in a
 * crash-report dialog and written to a report file, or shown as a plain error box in tool mode, or
 * dropped for a silent abort, and the program carries on. Each test gets an empty temporary report
 * folder and a MessageRecorder that answers every box, so nothing appears on screen. Tests that
 * install their own answerer expect it to be asked instead.
 */
#include "platform/ui/crashreport.h"
#include "platform/ui/guard.h"
#include "platform/ui/silentabort.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

using namespace tk::ui;
using tk::ui::testing::MessageRecorder;

namespace {

class GuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setCrashReportFolder(folder.path());
        setExceptionReporting(ExceptionReporting::CrashReport);
    }
    // Both settings are put back, so a test that changed them leaves nothing behind for the next
    // one.
    void TearDown() override
    {
        setCrashReportFolder({});
        setExceptionReporting(ExceptionReporting::CrashReport);
    }

    QStringList reportFiles() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    // Uses EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
    // returns a value.
    QString reportText(int index) const
    {
        QFile file(QDir(folder.path()).filePath(reportFiles().at(index)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir folder;
    MessageRecorder recorder;
};

struct EscapeCase
{
    const char* name;
    std::function<void()> slot;
    // Zero for a silent abort, otherwise one per click.
    int reports; // crash dialogs and report files
    const char* message; // in the dialog and the file
};

// Lets gtest print a case by its name.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapingException : public GuardTest, public ::testing::WithParamInterface<EscapeCase>
{
};

TEST_P(EscapingException, IsReportedOnceUnlessSilentAndTheProgramGoesOn)
{
    QPushButton button;
    int laterSlotRuns = 0;
    // The guarded slot is connected first and a counter second; the counter reaching 1 shows that
    // the exception did not stop later slots of the same signal from running.
    QObject::connect(&button, &QPushButton::clicked, &button, guarded(GetParam().slot, "TForm_Test::btn_okClick"));
    QObject::connect(&button, &QPushButton::clicked, &button, [&] { ++laterSlotRuns; });

    // The bounds are widened by 1 ms each way, so a report time equal to the click's own
    // millisecond still falls inside.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    button.click();
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

    EXPECT_EQ(laterSlotRuns, 1);
    const int expected = GetParam().reports;
    const QList<MessageRequest> dialogs = recorder.boxesOf(MessageStyle::CrashReport);
    ASSERT_EQ(dialogs.size(), expected);
    ASSERT_EQ(reportFiles().size(), expected);
    EXPECT_EQ(recorder.boxes().size(), expected); // nothing else was shown
    // A silent abort shows and writes nothing, so there is nothing more to check.
    if (expected == 0)
        return;

    EXPECT_TRUE(dialogs.front().text.contains(GetParam().message)) << dialogs.front().text.toStdString();
    EXPECT_EQ(dialogs.front().type, MessageType::Error);
    const QString report = reportText(0);
    EXPECT_TRUE(report.contains(QStringLiteral("Message: %1").arg(GetParam().message)));
    EXPECT_TRUE(report.contains("Place: TForm_Test::btn_okClick"));
    // Takes the text after the first "Time: " up to the end of that line.
    const auto timeLine = report.section("Time: ", 1).section('\n', 0, 0);
    const QDateTime time = QDateTime::fromString(timeLine, Qt::ISODateWithMs);
    ASSERT_TRUE(time.isValid()) << timeLine.toStdString();
    EXPECT_LE(before, time);
    EXPECT_LE(time, after);

    // The program went on: the same slot fails again and is reported again.
    button.click();
    // Two in all, one from each click, since expected is 1 for every case that reaches this point.
    EXPECT_EQ(recorder.boxesOf(MessageStyle::CrashReport).size(), 2);
    EXPECT_EQ(laterSlotRuns, 2);
}

INSTANTIATE_TEST_SUITE_P(Exceptions, EscapingException,
                         ::testing::Values(EscapeCase{"SilentAbort", [] { abortSilently(); }, 0, ""},
                                           EscapeCase{"RuntimeError",
                                                      [] { throw std::runtime_error("Table pcs is locked"); }, 1,
                                                      "Table pcs is locked"},
                                           EscapeCase{"NotAStdException", [] { throw 42; }, 1, "Unknown exception"}),
                         [](const auto& info) { return std::string(info.param.name); });

// guarded adapts to the slot's parameters: the int slot gets the new value, and the bare slot is
// called with none.
TEST_F(GuardTest, SlotReceivesTheSignalArgumentsItAsksFor)
{
    QSpinBox box;
    int received = -1;
    int bare = 0;
    QObject::connect(&box, &QSpinBox::valueChanged, &box, guarded([&](int v) { received = v; }));
    QObject::connect(&box, &QSpinBox::valueChanged, &box, guarded([&] { ++bare; }));
    box.setValue(7);
    EXPECT_EQ(received, 7);
    EXPECT_EQ(bare, 1);
}

TEST_F(GuardTest, ReportFromAWorkerThreadIsShownOnTheMainThread)
{
    QThread* shownOn = nullptr;
    // Installed after the fixture's recorder; the test expects this answerer to be the one asked.
    ScopedMessageAnswerer answerer([&](const MessageRequest&) {
        shownOn = QThread::currentThread();
        return MessageResult::Ok;
    });
    std::unique_ptr<QThread> worker(
        QThread::create([] { runGuarded([] { throw std::runtime_error("worker failed"); }, "update check"); }));
    worker->start();
    worker->wait();
    // The worker has finished, but the dialog has not been shown yet.
    EXPECT_EQ(shownOn, nullptr); // not shown from the worker
    // Running pending events brings the report to the main thread, where its dialog comes up.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
    ASSERT_EQ(reportFiles().size(), 1);
    EXPECT_TRUE(reportText(0).contains("Message: worker failed"));
}

TEST_F(GuardTest, FailureWhileAReportIsUpIsWrittenButNotStackedOnScreen)
{
    int dialogs = 0;
    ScopedMessageAnswerer answerer([&](const MessageRequest&) {
        ++dialogs;
        // A timer of the program fires while the user reads the report, and fails again.
        runGuarded([] { throw std::runtime_error("again"); });
        return MessageResult::Ok;
    });
    // The failure raised from inside the open dialog is written as a second file but gets no
    // dialog of its own.
    runGuarded([] { throw std::runtime_error("first"); });
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(reportFiles().size(), 2);

    runGuarded([] { throw std::runtime_error("later"); });
    // Once the first dialog has closed, the next failure is shown again.
    EXPECT_EQ(dialogs, 2); // a later failure gets its dialog again
}

TEST_F(GuardTest, UnwritableReportFolderStillTellsTheUser)
{
    // A plain file stands where the report folder's parent should be, so the folder below it
    // cannot be created.
    const QString blocker = folder.filePath("file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    setCrashReportFolder(blocker + "/reports");

    runGuarded([] { throw std::runtime_error("disk trouble"); });

    const QList<MessageRequest> dialogs = recorder.boxesOf(MessageStyle::CrashReport);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.front().text.contains("disk trouble"));
    EXPECT_TRUE(dialogs.front().text.contains("could not be written"));
}

TEST_F(GuardTest, ToolsShowThePlainErrorBoxAndWriteNoReport)
{
    // In plain-box mode the message is shown bare, a silent abort shows nothing, and no report
    // file is written.
    setExceptionReporting(ExceptionReporting::PlainErrorBox);
    runGuarded([] { throw std::runtime_error("Invalid data type for 'HostIp'"); });
    runGuarded([] { abortSilently(); });

    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().front().style, MessageStyle::Plain);
    EXPECT_EQ(recorder.boxes().front().type, MessageType::Error);
    EXPECT_EQ(recorder.boxes().front().text, "Invalid data type for 'HostIp'");
    EXPECT_TRUE(reportFiles().isEmpty());
}

} // namespace
