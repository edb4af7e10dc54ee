/*
 * Checks the message-box layer in two ways. With a MessageRecorder installed, each parameterised
 * case calls a show function and compares the recorded request and the returned result against the
 * case. Without a recorder, a zero-delay timer finds the real QMessageBox as the active modal
 * widget, reads it and clicks a button. SetUp sets the application title before every case, so
 * each recorded box must carry kCaption. A further test checks that nested recorders hand the hook
 * back in order.
 */
#include "platform/ui/applicationtitle.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

using namespace tk::ui;
using tk::ui::testing::MessageRecorder;

namespace {

// One parameter row. `show` makes the call under test and `expected` is the request the recorder
// must see. Its caption is not compared, since kCaption is checked instead. `answer` is queued for
// the recorder to press, and `returned` is what the call must give back.
struct BoxCase
{
    const char* name;
    std::function<MessageResult()> show;
    MessageRequest expected;
    MessageResult answer;
    MessageResult returned;
};

// Lets gtest name a failing case by its `name` instead of dumping the struct's bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

const QString kCaption = QStringLiteral("Taskarion");

class MessageBoxHook : public ::testing::TestWithParam<BoxCase>
{
protected:
    // Runs before every case, so the caption each recorded box carries is known in advance.
    void SetUp() override { tk::ui::setApplicationTitle(kCaption); }
};

TEST_P(MessageBoxHook, RecordsEveryBoxAndReturnsTheChosenButton)
{
    const BoxCase& c = GetParam();
    MessageRecorder recorder;
    // Queued before the call, because the box is recorded and answered inside show().
    recorder.queueAnswer(c.answer);

    EXPECT_EQ(c.show(), c.returned);

    // ASSERT rather than EXPECT, because front() on an empty list must not be reached.
    ASSERT_EQ(recorder.boxes().size(), 1);
    const MessageRequest& box = recorder.boxes().front();
    EXPECT_EQ(box.style, c.expected.style);
    EXPECT_EQ(box.type, c.expected.type);
    EXPECT_EQ(box.text, c.expected.text);
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(box.buttons, c.expected.buttons);
}

// The plain call's result is not used here. The wrapper returns Ok so plain boxes fit the same
// `show` signature as showMessage.
MessageResult plain(const QString& text)
{
    showPlainMessage(text);
    return MessageResult::Ok;
}

MessageResult plainError(const QString& text)
{
    showPlainError(text);
    return MessageResult::Ok;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxHook,
    ::testing::Values(
        BoxCase{"WarningYesNoAnsweredYes",
                [] {
                    return showMessage("Are you sure about to delete selected Computer?", MessageType::Warning,
                                       MessageButtons::YesNo);
                },
                {MessageStyle::Themed,
                 MessageType::Warning,
                 "Are you sure about to delete selected Computer?",
                 {},
                 MessageButtons::YesNo},
                MessageResult::Yes,
                MessageResult::Yes},
        BoxCase{"WarningYesNoAnsweredNo",
                [] { return showMessage("Delete?", MessageType::Warning, MessageButtons::YesNo); },
                {MessageStyle::Themed, MessageType::Warning, "Delete?", {}, MessageButtons::YesNo},
                MessageResult::No,
                MessageResult::No},
        // An answer that an OK box cannot give still comes back as OK.
        BoxCase{"InformationOkCannotAnswerYes",
                [] { return showMessage("Saved", MessageType::Information); },
                {MessageStyle::Themed, MessageType::Information, "Saved", {}, MessageButtons::Ok},
                MessageResult::Yes,
                MessageResult::Ok},
        BoxCase{"YesNoCannotAnswerOk",
                [] { return showMessage("Go on?", MessageType::Information, MessageButtons::YesNo); },
                {MessageStyle::Themed, MessageType::Information, "Go on?", {}, MessageButtons::YesNo},
                MessageResult::Ok,
                MessageResult::No},
        BoxCase{"PlainBox",
                [] { return plain("Incorrect information. Try again!"); },
                {MessageStyle::Plain,
                 MessageType::Information,
                 "Incorrect information. Try again!",
                 {},
                 MessageButtons::Ok},
                MessageResult::Ok,
                MessageResult::Ok},
        BoxCase{"PlainErrorBox",
                [] { return plainError("Failed to set data for 'HostIp'"); },
                {MessageStyle::Plain, MessageType::Error, "Failed to set data for 'HostIp'", {}, MessageButtons::Ok},
                MessageResult::Ok,
                MessageResult::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

// Each recorder must put back the hook that was active when it was built. The inner recorder sees
// only the first box, and after it is destroyed the outer one sees only the second.
TEST(MessageBoxHook, RemovingTheHookRestoresTheOneBefore)
{
    MessageRecorder outer;
    {
        MessageRecorder inner;
        showPlainMessage("erro");
        EXPECT_EQ(inner.boxes().size(), 1);
    }
    showPlainMessage("Update succeseful");
    ASSERT_EQ(outer.boxes().size(), 1);
    EXPECT_EQ(outer.boxes().front().text, "Update succeseful");
}

// Without a hook the real box comes up modally; a user (here a timer) presses a button.
struct RealBoxCase
{
    // The button the timer clicks on the real box.
    QMessageBox::StandardButton press;
    // What showMessage must return for that click.
    MessageResult expected;
};

// Gives the two cases readable names in gtest output.
void PrintTo(const RealBoxCase& c, std::ostream* os) { *os << (c.expected == MessageResult::Yes ? "Yes" : "No"); }

class RealMessageBox : public ::testing::TestWithParam<RealBoxCase>
{
};

TEST_P(RealMessageBox, ShowsTheTextModallyAndReturnsThePressedButton)
{
    QString seenText;
    bool seenModal = false;
    // A zero-delay timer fires once the box's own modal loop is running, so activeModalWidget is
    // the box showMessage opened. The captured locals outlive the lambda because showMessage does
    // not return until the click.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenModal = box->isModal();
        box->button(GetParam().press)->click();
    });
    EXPECT_EQ(showMessage("Continue?", MessageType::Warning, MessageButtons::YesNo), GetParam().expected);
    EXPECT_EQ(seenText, "Continue?");
    EXPECT_TRUE(seenModal);
}

TEST(RealMessageBoxText, BreaksTheLineAtACarriageReturn)
{
    QString seenText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // QChar(13) is a bare carriage return, and the expectation below shows the box text holds a
    // line feed in its place.
    showMessage(QString("Error on conect to server: ") + QChar(13) + "Check the server name", MessageType::Warning);
    EXPECT_EQ(seenText, "Error on conect to server: \nCheck the server name");
}

// The name generator gives each case the suffix Yes or No.
INSTANTIATE_TEST_SUITE_P(Buttons, RealMessageBox,
                         ::testing::Values(RealBoxCase{QMessageBox::Yes, MessageResult::Yes},
                                           RealBoxCase{QMessageBox::No, MessageResult::No}),
                         [](const auto& info) { return info.param.expected == MessageResult::Yes ? "Yes" : "No"; });

} // namespace
