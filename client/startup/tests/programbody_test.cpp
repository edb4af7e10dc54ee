/*
 * Tests the client's start against the fixture's server: which dialog it shows, who is signed in
 * afterwards, how TkSocket is started and waited for, and how a cancelled dialog or an unreachable
 * server ends the start with no program. Each test answers the start's modal dialogs through a
 * scoped handler that records their names. It also replaces the sleeper with one that records each
 * wait instead of sleeping.
 */
#include "client/startup/programbody.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/mainwindow/statuspanels.h"
#include "client/testsupport/clientfixture.h"
#include "client/testsupport/storedusers.h"

#include "server/database/passwords.h"

#include "platform/remoting/socketconnection.h"
#include "platform/ui/applicationtitle.h"
#include "platform/ui/modal.h"
#include "platform/ui/testing/formdriver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QWidget>

using tk::ui::ScopedModalHandler;

namespace {

class ProgramBody : public ClientFixture
{
protected:
    // Each wait in milliseconds that the start asked for, in order; none of them is actually
    // slept.
    QList<int> waits;
    QStringList dialogs; // the dialogs the start showed, by name

    // The handler is a local of this call and ends with it; each dialog's name is recorded before
    // answer sees the dialog.
    std::unique_ptr<tk::client::ClientProgram> start(const std::function<void(QDialog&)>& answer)
    {
        ScopedModalHandler handler([&](QDialog& dialog) {
            dialogs << dialog.objectName();
            answer(dialog);
        });
        return tk::client::startClient([this](int ms) { waits << ms; });
    }

    // True only for a visible top-level widget with that object name; a hidden window or a child
    // widget does not count.
    static bool shown(const QString& objectName)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == objectName && w->isVisible())
                return true;
        return false;
    }

    static void type(QDialog& dialog, const char* box, const QString& text)
    {
        tk::ui::testing::typeText(*dialog.findChild<QLineEdit*>(box), text);
    }

    // The sign-in dialog answered with these texts and "&Ok".
    static std::function<void(QDialog&)> signIn(const QString& user, const QString& password)
    {
        // The texts are captured by value because the returned function runs after signIn has
        // returned.
        return [=](QDialog& dialog) {
            type(dialog, "cxTextEdit1", user);
            type(dialog, "cxMaskEdit1", password);
            tk::ui::testing::clickButton(dialog, "&Ok");
        };
    }
};

// With no user stored, the start opens the first-administrator dialog. The run then belongs to
// user code 0 and type 0, while the status bar shows no name.
TEST_F(ProgramBody, WithoutAnAdministratorTheFirstOneIsMadeAndTheRunWorksAsUserZero)
{
    auto program = start([](QDialog& dialog) {
        type(dialog, "cxTextEdit1", "Admin");
        type(dialog, "cxTextEdit2", "admin");
        type(dialog, "cxMaskEdit2", "pw");
        tk::ui::testing::clickButton(dialog, "&Ok");
    });
    ASSERT_TRUE(program);
    EXPECT_EQ(dialogs, QStringList{"Form_NewAdministrator"});
    EXPECT_TRUE(program->Dtm_geral().Existe_Admin());
    EXPECT_EQ(program->Dtm_geral().CurrentUserCode(), 0);
    EXPECT_EQ(program->Dtm_geral().CurrentUserType(), 0);
    EXPECT_TRUE(shown("Form_Principal"));
    EXPECT_FALSE(shown("Form_Splash")) << "the splash window is gone once the modules exist";
    EXPECT_EQ(program->Form_Principal().fcStatusBar1().text(1), "User:") << "nobody signed in";
    EXPECT_EQ(tk::ui::applicationTitle(), "Taskarion") << "the caption of its message boxes";
    // Qt's display name falls back to the program's name only while none is set; a set one would be
    // appended to every dialog's caption by the window system.
    QApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QApplication::applicationDisplayName(), "probe");
    QApplication::setApplicationName(QStringLiteral("Taskarion"));
}

TEST_F(ProgramBody, StartsTheSocketServerAboveTheDataFolderBeforeConnecting)
{
    auto program = start([](QDialog& dialog) {
        type(dialog, "cxTextEdit2", "admin");
        type(dialog, "cxMaskEdit2", "pw");
        tk::ui::testing::clickButton(dialog, "&Ok");
    });
    ASSERT_TRUE(program);
    // TkSocket is taken from the folder above the data folder and started with that folder, ending
    // in a slash, as its working folder.
    const QString above = tk::client::StripLastPathPart(data.path());
    ASSERT_EQ(recording.starts().size(), 1);
    EXPECT_EQ(recording.starts().front().program, above + "/TkSocket");
    EXPECT_EQ(recording.starts().front().workingFolder, above + "/");
    // There is one wait of 5000 ms, recorded rather than slept, before the connection is checked.
    EXPECT_EQ(waits, QList<int>{5000});
    EXPECT_TRUE(program->Dtm_geral().sck_taskarion().isConnected());
}

TEST_F(ProgramBody, WithAnAdministratorTheUserSignsIn)
{
    exec(QStringLiteral("insert into users (c_codusu, c_nome, c_username, c_password, c_tipousu, c_excluido) "
                        "values (1, 'Ann Admin', 'ann', '%1', 0, false)")
             .arg(tk::server::hashPassword("pw")));
    // The fixture's computer, TESTPC, is listed beforehand.
    exec("insert into pcs (c_codpc, c_nomepc) values (1, 'TESTPC')");
    auto program = start(signIn("ann", "pw"));
    ASSERT_TRUE(program);
    EXPECT_EQ(dialogs, QStringList{"Form_login"});
    EXPECT_EQ(program->Dtm_geral().CurrentUserCode(), 1);
    EXPECT_EQ(program->Form_Principal().fcStatusBar1().text(1), "User: Ann Admin");
    EXPECT_TRUE(shown("Form_Principal"));
}

TEST_F(ProgramBody, AUserWhoMayNotViewTheListStartsWithoutAReportAndWithTheLookUpsFilled)
{
    // The clerk's type 5 carries c_1. With it, the start shows no message box and leaves the
    // list's dataset closed, but still fills the status and technician lookups with one row each.
    storedusers::addUserType(5, {"c_1"});
    storedusers::addUser(1, "Clerk", "clerk", "pw", 5);
    storedusers::addUser(2, "Root", "root", "pw", 0);
    storedusers::registerComputer("TESTPC");
    exec("insert into status (c_codstatus, c_nome, c_excluido) values (1, 'Open', false)");
    exec("insert into techs (c_codtech, c_nome, c_excluido) values (1, 'Tom', false)");
    auto program = start(signIn("clerk", "pw"));
    ASSERT_TRUE(program);
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_TRUE(shown("Form_Principal"));
    EXPECT_FALSE(program->Dtm_Taskarions().Cds_Taskarions().isActive());
    EXPECT_EQ(program->Dtm_Taskarions().cds_status().recordCount(), 1);
    EXPECT_EQ(program->Dtm_Taskarions().cds_techs().recordCount(), 1);
}

// Describes one way a start's dialog is left: which dialog comes up, decided by whether an
// administrator is stored, and how that dialog is closed.
struct CancelCase
{
    const char* name;
    bool administratorExists;
    bool byFrame; // closed through the window frame rather than "&Cancel"
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

class CancelledDialog : public ProgramBody, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(CancelledDialog, EndsTheProgramBeforeTheMainWindowIsShown)
{
    // A stored administrator makes the sign-in dialog come up; without one it is the
    // first-administrator dialog, as the check on dialogs expects.
    if (GetParam().administratorExists)
        exec("insert into users (c_codusu, c_nome, c_username, c_tipousu, c_excluido) "
             "values (1, 'Ann', 'ann', 0, false)");
    auto program = start([](QDialog& dialog) {
        if (GetParam().byFrame)
            dialog.close();
        else
            tk::ui::testing::clickButton(dialog, "&Cancel");
    });
    // Either way of leaving gives a null program, only one dialog, and no main window.
    EXPECT_FALSE(program);
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.value(0), GetParam().administratorExists ? "Form_login" : "Form_NewAdministrator");
    EXPECT_FALSE(serverCalls.calls().contains("Acesso_Ok")) << "the main window's show handler never ran";
    EXPECT_FALSE(shown("Form_Principal"));
}

INSTANTIATE_TEST_SUITE_P(, CancelledDialog,
                         ::testing::Values(CancelCase{"SignInCancelled", true, false},
                                           CancelCase{"SignInClosed", true, true},
                                           CancelCase{"FirstAdministratorCancelled", false, false},
                                           CancelCase{"FirstAdministratorClosed", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramBody, AnUnreachableServerEndsTheStartAfterOneWarningPerConnection)
{
    // The socket points at a port with nothing listening on it, so the connection check in
    // startClient fails before any dialog opens.
    setSocketPort(deadPort());
    EXPECT_FALSE(start([](QDialog&) { FAIL() << "no dialog without a server"; }));
    // Exactly two themed boxes are shown and nothing else: the warnings about the failed
    // connection, with no follow-on error from a later step.
    EXPECT_EQ(messages.boxesOf(tk::ui::MessageStyle::Themed).size(), 2);
    EXPECT_EQ(messages.boxes().size(), 2)
        << "no later step fails on the missing server: " << messages.texts().join(" | ").toStdString();
    // The splash window is gone even though the start returned early, because it belongs to the
    // block it was made in.
    EXPECT_FALSE(shown("Form_Splash"));
    EXPECT_TRUE(dialogs.isEmpty());
}

} // namespace
