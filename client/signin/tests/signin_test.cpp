/*
 * Drives the sign-in and first-administrator dialogs end to end through the fixture's client and
 * database. Most tests install a ScopedModalHandler that fills boxes by object name and clicks
 * buttons while the modal dialog runs. They then check the result of ShowLogin or
 * CreateFirstAdministrator, the recorded message boxes and what was stored. The refusal-focus
 * tests instead answer real message boxes by keys through a ModalScript, so they see where the
 * cursor truly lands. The sign-in dialog names its boxes cxTextEdit1 and cxMaskEdit1; the
 * first-administrator dialog uses cxTextEdit1, cxTextEdit2 and cxMaskEdit2.
 */
#include "client/signin/form_login.h"
#include "client/signin/form_newadministrator.h"

#include "client/mainwindow/statuspanels.h"
#include "client/testsupport/signinkeys.h"
#include "signinfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using tk::client::ShowLogin;
using tk::ui::MessageResult;
using tk::ui::MessageStyle;
using tk::ui::MessageType;
using tk::ui::ScopedModalHandler;
using tk::ui::testing::clickButton;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::typeKeys;

namespace {

class SignIn : public SignInFixture
{
protected:
    // Every SignIn test has user 4 of type 3, which refuses no right. Each test registers a
    // computer itself, so it chooses whether this one counts.
    void SetUp() override
    {
        SignInFixture::SetUp();
        addUser(4, "Maria Silva", "Maria", "Secret", 3);
        addUserType(3, {});
    }

    // Signs in with the texts given, pressing "&Ok"; then cancels if the dialog is still up.
    bool signIn(const QString& user, const QString& password)
    {
        // The handler runs while the dialog is modal. The Cancel click ends a refused try, so
        // ShowLogin returns false instead of the dialog staying up.
        ScopedModalHandler handler([&](QDialog& dialog) {
            fill(dialog, "cxTextEdit1", user);
            fill(dialog, "cxMaskEdit1", password);
            clickButton(dialog, "&Ok");
            if (dialog.isVisible())
                clickButton(dialog, "&Cancel");
        });
        return ShowLogin(*geral, *principal);
    }
};

TEST_F(SignIn, UserNameAndPasswordInAnotherLetterCaseSignIn)
{
    // The computer is stored in lower case while this computer is TESTPC, so computer names match
    // whatever their letter case, as the user name and password do here.
    registerComputer("testpc");
    EXPECT_TRUE(signIn("MARIA", "secret"));
    EXPECT_EQ(geral->CurrentUserCode(), 4);
    EXPECT_EQ(geral->CurrentUserType(), 3);
    EXPECT_EQ(principal->fcStatusBar1().text(1), "User: Maria Silva");
    EXPECT_TRUE(messages.boxes().isEmpty());

    // Signed in again, as after a lost connection, by another user: that user is the current one.
    addUser(5, "Paulo Costa", "paulo", "Other", 0);
    // The second user, of type 0, becomes the current user, and the status bar shows that user's
    // name.
    EXPECT_TRUE(signIn("paulo", "other"));
    EXPECT_EQ(geral->CurrentUserCode(), 5);
    EXPECT_EQ(geral->CurrentUserType(), 0);
    EXPECT_EQ(principal->fcStatusBar1().text(1), "User: Paulo Costa");
}

TEST_F(SignIn, AWrongPasswordAsksAgainWithBothBoxesCleared)
{
    registerComputer("TESTPC");
    // These start as "?" so that an empty result proves the boxes were cleared, not merely that
    // the handler never ran.
    QString userAfter = "?", passwordAfter = "?";
    bool userFocused = false;
    ScopedModalHandler handler([&](QDialog& dialog) {
        EXPECT_EQ(box(dialog, "cxMaskEdit1").echoMode(), QLineEdit::Password);
        fill(dialog, "cxTextEdit1", "Maria");
        fill(dialog, "cxMaskEdit1", "wrong");
        clickButton(dialog, "&Ok");
        ASSERT_TRUE(dialog.isVisible()) << "another try";
        userAfter = box(dialog, "cxTextEdit1").text();
        passwordAfter = box(dialog, "cxMaskEdit1").text();
        // Either check counts: hasFocus can be false while the dialog is not the active window,
        // yet focusWidget still names the box.
        userFocused = box(dialog, "cxTextEdit1").hasFocus() || dialog.focusWidget() == &box(dialog, "cxTextEdit1");
        fill(dialog, "cxTextEdit1", "maria");
        fill(dialog, "cxMaskEdit1", "SECRET");
        clickButton(dialog, "&Ok");
    });
    EXPECT_TRUE(ShowLogin(*geral, *principal));
    // Only one message is expected, because the second, correct try shows none.
    ASSERT_EQ(messages.boxes().size(), 1);
    // The wrong-password message is Plain, while the unregistered-computer messages below are
    // Themed.
    EXPECT_EQ(messages.boxes().front().style, MessageStyle::Plain);
    EXPECT_EQ(messages.boxes().front().text, "Incorrect information. Try again!");
    EXPECT_EQ(userAfter, "");
    EXPECT_EQ(passwordAfter, "");
    EXPECT_TRUE(userFocused);
}

TEST_F(SignIn, AWrongPasswordOnAnUnregisteredComputerIsOnlyAWrongPassword)
{
    // No computer is registered, yet only the password message appears, so the credentials are
    // checked before the computer.
    EXPECT_FALSE(signIn("Maria", "wrong"));
    EXPECT_EQ(messages.texts(), QStringList{"Incorrect information. Try again!"});
}

class UnregisteredComputer : public SignIn, public ::testing::WithParamInterface<MessageResult>
{
};

TEST_P(UnregisteredComputer, IsToldTwiceOfferedTheHelpAndTheRunEnds)
{
    // Only OTHERPC is registered, so TESTPC is refused after a correct password. The first queued
    // answer closes the notice, and the second is this case's answer to the help question.
    registerComputer("OTHERPC");
    messages.queueAnswer(MessageResult::Ok);
    messages.queueAnswer(GetParam());
    EXPECT_FALSE(signIn("Maria", "Secret"));
    // The notice's lines are split by carriage returns, not newlines.
    const QChar cr(13);
    ASSERT_EQ(messages.boxes().size(), 2);
    EXPECT_EQ(messages.boxes()[0].text,
              QString("This computer, TESTPC, does not have permission to") + cr
                  + "access the server. See the manual on \"Permissions " + cr
                  + "Topic\" or contacts the support at support@velmora.example.");
    EXPECT_EQ(messages.boxes()[1].text, "Do you want see the Help now?");
    for (const auto& box : messages.boxes()) {
        EXPECT_EQ(box.style, MessageStyle::Themed);
        EXPECT_EQ(box.type, MessageType::Information);
    }
    EXPECT_EQ(messages.boxes()[1].buttons, tk::ui::MessageButtons::YesNo);
    const QList<QUrl> help{QUrl::fromLocalFile(installPath("Tavelin.chm"))};
    // The help file is opened only on Yes; in both cases nobody signs in.
    EXPECT_EQ(recording.openedUrls(), GetParam() == MessageResult::Yes ? help : QList<QUrl>{});
    EXPECT_EQ(geral->CurrentUserCode(), 0) << "nobody signed in";
}

INSTANTIATE_TEST_SUITE_P(, UnregisteredComputer, ::testing::Values(MessageResult::Yes, MessageResult::No),
                         [](const auto& info) { return info.param == MessageResult::Yes ? "HelpOpened" : "NoHelp"; });

TEST_F(SignIn, EnterActsAsOkEvenWithCancelFocused)
{
    registerComputer("TESTPC");
    // Return pressed on a focused Cancel still signs in, so the dialog treats Enter as Ok whatever
    // button has focus.
    ScopedModalHandler handler([&](QDialog& dialog) {
        fill(dialog, "cxTextEdit1", "Maria");
        fill(dialog, "cxMaskEdit1", "Secret");
        auto& cancel = tk::ui::testing::findButton(dialog, "&Cancel");
        cancel.setFocus();
        QTest::keyClick(&cancel, Qt::Key_Return);
    });
    EXPECT_TRUE(ShowLogin(*geral, *principal));
}

TEST_F(SignIn, EnterOnAWrongPasswordLeavesTheDialogOpen)
{
    registerComputer("TESTPC");
    bool openAfterEnter = false;
    ScopedModalHandler handler([&](QDialog& dialog) {
        fill(dialog, "cxTextEdit1", "Maria");
        fill(dialog, "cxMaskEdit1", "wrong");
        auto& cancel = tk::ui::testing::findButton(dialog, "&Cancel");
        cancel.setFocus();
        // Key_Enter is the keypad key. With a wrong password the dialog has to stay open, which it
        // would not if Cancel took the key.
        QTest::keyClick(&cancel, Qt::Key_Enter);
        openAfterEnter = dialog.isVisible();
    });
    EXPECT_FALSE(ShowLogin(*geral, *principal));
    EXPECT_TRUE(openAfterEnter) << "Enter was not handed on to the focused Cancel";
}

TEST_F(SignIn, ClosingTheWindowCancels)
{
    registerComputer("TESTPC");
    ScopedModalHandler handler([&](QDialog& dialog) {
        fill(dialog, "cxTextEdit1", "Maria");
        fill(dialog, "cxMaskEdit1", "Secret");
        // Closing the window counts as a cancel even with correct texts, so nobody becomes the
        // current user.
        dialog.close();
    });
    EXPECT_FALSE(ShowLogin(*geral, *principal));
    EXPECT_EQ(geral->CurrentUserCode(), 0);
}

class FirstAdministrator : public SignInFixture
{
};

TEST_F(FirstAdministrator, ATakenUserNameIsRefusedAndAnotherStored)
{
    addUser(7, "Bob", "bob", "pw", 3); // a user, but no administrator
    // nameAfter starts empty, because the name must survive the refusal while the user name and
    // password are proved cleared against "?".
    QString userAfter = "?", passwordAfter = "?", nameAfter;
    ScopedModalHandler handler([&](QDialog& dialog) {
        EXPECT_EQ(box(dialog, "cxMaskEdit2").echoMode(), QLineEdit::Password);
        fill(dialog, "cxTextEdit1", "Robert Admin");
        // "BOB" is typed against the stored "bob", so the taken-name check ignores letter case.
        fill(dialog, "cxTextEdit2", "BOB");
        fill(dialog, "cxMaskEdit2", "pw");
        clickButton(dialog, "&Ok");
        ASSERT_TRUE(dialog.isVisible());
        userAfter = box(dialog, "cxTextEdit2").text();
        passwordAfter = box(dialog, "cxMaskEdit2").text();
        nameAfter = box(dialog, "cxTextEdit1").text();
        fill(dialog, "cxTextEdit2", "root");
        fill(dialog, "cxMaskEdit2", "pw2");
        clickButton(dialog, "&Ok");
    });
    // The second try succeeds. The administrator is found with a user name and password in other
    // letter cases, yet nobody is signed in, so the current code and type stay 0.
    EXPECT_TRUE(principal->CreateFirstAdministrator());
    EXPECT_EQ(messages.texts(), QStringList{"The username already exists. Choose another!"});
    EXPECT_EQ(userAfter, "");
    EXPECT_EQ(passwordAfter, "");
    EXPECT_EQ(nameAfter, "Robert Admin");
    EXPECT_TRUE(geral->Existe_Admin());
    EXPECT_TRUE(geral->usuario_valido("ROOT", "PW2"));
    EXPECT_EQ(geral->CurrentUserCode(), 0);
    EXPECT_EQ(geral->CurrentUserType(), 0);
}

struct MissingTextCase
{
    const char* label;
    const char* user;
    const char* password;
};

void PrintTo(const MissingTextCase& c, std::ostream* os) { *os << c.label; }

class FirstAdministratorTexts : public FirstAdministrator, public ::testing::WithParamInterface<MissingTextCase>
{
};

TEST_P(FirstAdministratorTexts, AnAdministratorNeedsAUserNameAndAPassword)
{
    // Both flags start opposite to the expected values, so the test can pass only if the handler
    // ran.
    bool openAfterOk = false;
    bool adminAfterOk = true;
    ScopedModalHandler handler([&](QDialog& dialog) {
        // The cases are both boxes empty, an empty user name, a user name of blanks only, and an
        // empty password. Each is expected to be refused with the same message before anything is
        // stored.
        fill(dialog, "cxTextEdit2", GetParam().user);
        fill(dialog, "cxMaskEdit2", GetParam().password);
        clickButton(dialog, "&Ok");
        openAfterOk = dialog.isVisible();
        adminAfterOk = geral->Existe_Admin();
        fill(dialog, "cxTextEdit2", "root");
        fill(dialog, "cxMaskEdit2", "pw");
        clickButton(dialog, "&Ok");
    });
    EXPECT_TRUE(principal->CreateFirstAdministrator());
    EXPECT_EQ(messages.texts(), QStringList{"Fill in the user name and password!"});
    EXPECT_TRUE(openAfterOk);
    EXPECT_FALSE(adminAfterOk) << "nothing is stored before both are filled in";
    EXPECT_TRUE(geral->usuario_valido("root", "pw"));
}

INSTANTIATE_TEST_SUITE_P(Texts, FirstAdministratorTexts,
                         ::testing::Values(MissingTextCase{"BothEmpty", "", ""},
                                           MissingTextCase{"UserNameEmpty", "", "pw"},
                                           MissingTextCase{"UserNameOnlyBlanks", "   ", "pw"},
                                           MissingTextCase{"PasswordEmpty", "root", ""}),
                         [](const auto& info) { return std::string(info.param.label); });

struct RefusalFocusCase
{
    const char* name;
    QList<QString> keys; // texts typed, "\t" for Tab, in the dialog's order from the name box on
    const char* refusal;
    const char* focused; // the box the cursor is in once the refusal is answered
    friend void PrintTo(const RefusalFocusCase& c, std::ostream* os) { *os << c.name; }
};

class FirstAdministratorRefusal : public FirstAdministrator, public ::testing::WithParamInterface<RefusalFocusCase>
{
};

// The real dialog and box, answered by keys: a user who types on after a refusal types into the box
// that still needs a text, and the first of them in the dialog's order.
TEST_P(FirstAdministratorRefusal, TheCursorGoesToTheFirstBoxThatStillNeedsItsText)
{
    addUser(7, "Bob", "bob", "pw", 3);
    const tk::ui::ScopedMessageAnswerer realBoxes({});
    ModalScript user;
    QStringList told;
    QString focused;
    user.then([&](QWidget& dialog) {
        // Each Tab moves one box on from the name box, so the keys decide which boxes stay empty.
        for (const QString& keys : GetParam().keys) {
            if (keys == "\t")
                pressKey(dialog, Qt::Key_Tab);
            else
                typeKeys(dialog, keys);
        }
        // The Return opens the refusal, and the next script step reads and answers it, so focused
        // is read only after the refusal is closed.
        pressKey(dialog, Qt::Key_Return);
        focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        signinkeys::uncovered(dialog);
        // Alt+C presses &Cancel, so CreateFirstAdministrator returns false and nothing is stored.
        pressKey(dialog, Qt::Key_C, Qt::AltModifier);
    });
    user.then(signinkeys::readAndEnter(told));
    EXPECT_FALSE(principal->CreateFirstAdministrator());
    // The script is expected to have seen exactly the dialog and then one message box, and to
    // leave no window up.
    EXPECT_EQ(user.shown(), (QStringList{"Form_NewAdministrator", "QMessageBox"}));
    EXPECT_EQ(user.leftUp(), QStringList{});
    EXPECT_EQ(told, QStringList{GetParam().refusal});
    EXPECT_EQ(focused, GetParam().focused);
    EXPECT_FALSE(geral->Existe_Admin());
}

// The cursor goes to the first box still needing text. After a taken user name, the user name and
// password are cleared but the name is kept, so an empty name still comes first.
INSTANTIATE_TEST_SUITE_P(, FirstAdministratorRefusal,
                         ::testing::Values(RefusalFocusCase{"OnlyAPasswordGoesBackToTheName",
                                                            {"\t", "\t", "pw"},
                                                            "Fill in the user name and password!",
                                                            "cxTextEdit1"},
                                           RefusalFocusCase{"ANameAndAPasswordGoOnToTheUserName",
                                                            {"Ann", "\t", "\t", "pw"},
                                                            "Fill in the user name and password!",
                                                            "cxTextEdit2"},
                                           RefusalFocusCase{"NoPasswordGoesOnToIt",
                                                            {"Ann", "\t", "root"},
                                                            "Fill in the user name and password!",
                                                            "cxMaskEdit2"},
                                           RefusalFocusCase{"ATakenUserNameWithoutANameGoesBackToTheName",
                                                            {"\t", "bob", "\t", "pw"},
                                                            "The username already exists. Choose another!",
                                                            "cxTextEdit1"},
                                           RefusalFocusCase{"ATakenUserNameGoesBackToIt",
                                                            {"Ann", "\t", "bob", "\t", "pw"},
                                                            "The username already exists. Choose another!",
                                                            "cxTextEdit2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// As the user who typed only a password and typed on where the cursor went.
TEST_F(FirstAdministrator, TypingOnAfterARefusalFillsTheNameTheUserMeant)
{
    const tk::ui::ScopedMessageAnswerer realBoxes({});
    ModalScript user;
    QStringList told;
    // The first Return is refused with only a password, and the cursor goes to the name box, where
    // "Root Admin" lands. The second Return is refused again, since the user name is empty and the
    // password is kept, so "root" lands in the user name box. The third Return stores the
    // administrator.
    user.then([](QWidget& dialog) {
        pressKey(dialog, Qt::Key_Tab);
        pressKey(dialog, Qt::Key_Tab);
        typeKeys(dialog, "pw");
        pressKey(dialog, Qt::Key_Return);
        typeKeys(dialog, "Root Admin");
        pressKey(dialog, Qt::Key_Return);
        typeKeys(dialog, "root");
        pressKey(dialog, Qt::Key_Return);
    });
    user.then(signinkeys::readAndEnter(told));
    user.then(signinkeys::readAndEnter(told));
    EXPECT_TRUE(principal->CreateFirstAdministrator());
    EXPECT_EQ(told, (QStringList{"Fill in the user name and password!", "Fill in the user name and password!"}));
    EXPECT_EQ(user.leftUp(), QStringList{});
    // Read straight from the users table, so the texts are checked as stored rather than through
    // the dialog.
    EXPECT_EQ(scalar("select c_nome from users where c_tipousu=0").toString(), "Root Admin");
    EXPECT_EQ(scalar("select c_username from users where c_tipousu=0").toString(), "root");
}

TEST_F(FirstAdministrator, TheRunRegistersItsComputerSoTheNextRunSignsInFromIt)
{
    ScopedModalHandler first([&](QDialog& dialog) {
        fill(dialog, "cxTextEdit2", "root");
        fill(dialog, "cxMaskEdit2", "pw");
        clickButton(dialog, "&Ok");
    });
    // This run registers the computer itself; no registerComputer call precedes it.
    ASSERT_TRUE(principal->CreateFirstAdministrator());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();

    // The second run: a new program on the same computer, through the sign-in dialog.
    tk::client::TDtm_geral again;
    ScopedModalHandler second([&](QDialog& dialog) {
        fill(dialog, "cxTextEdit1", "ROOT");
        fill(dialog, "cxMaskEdit1", "pw");
        clickButton(dialog, "&Ok");
    });
    EXPECT_TRUE(ShowLogin(again, *principal));
    // Signing in from the new module without any message proves the first run left this computer
    // registered.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
}

} // namespace
