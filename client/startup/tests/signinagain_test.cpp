#include "client/startup/programbody.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/mainwindow/statuspanels.h"
#include "client/testsupport/clientfixture.h"
#include "client/testsupport/modalscript.h"
#include "client/testsupport/storedusers.h"

#include "platform/remoting/socketconnection.h"

#include <QAction>

namespace {

// The program as its user runs it: real dialogs and message boxes, answered by keys, against a real
// server that is stopped and started again on its port while the main window is up.
class SignInAgain : public ClientFixture
{
protected:
    // Real boxes: nothing answers them but the keys a step sends.
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
    std::unique_ptr<tk::client::ClientProgram> program;

    void TearDown() override
    {
        program.reset();
        ClientFixture::TearDown();
    }

    // The server restarts, and the client sees its connections end, as its event loop does.
    void restartServerUnderTheClient()
    {
        restartServer();
        for (int i = 0; i < 200 && program->Dtm_geral().sck_taskarion().isConnected(); ++i)
            QTest::qWait(10);
        ASSERT_FALSE(program->Dtm_geral().sck_taskarion().isConnected());
    }

    // A key to the main window, as the user presses it there.
    void pressOnMainWindow(Qt::Key key)
    {
        QWidget& window = program->Form_Principal();
        window.activateWindow(); // as the window manager does once the dialog over it has gone
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused && focused->window() == &window) << "the main window has the focus";
        QTest::keyClick(focused, key);
        QCoreApplication::processEvents(); // what the window does once the key's command is over
    }

    bool entryShown(const char* name)
    {
        auto* action = program->Form_Principal().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_TRUE(action) << name;
        return action && action->isVisible();
    }

    QStringList crashReportFiles() const { return QDir(crashReports.path()).entryList(QDir::Files); }
};

TEST_F(SignInAgain, AfterEachRestartAnyUserSignsInAgainAndTheWindowFollowsTheirRights)
{
    // Ann may do everything but see the parts, Bob everything but see the users, Carl nothing at all.
    storedusers::addUserType(5, {"c_9"});
    storedusers::addUserType(6, {"c_5"});
    storedusers::addUserType(7, storedusers::everyRight());
    storedusers::addUser(1, "Ann", "ann", "pw1", 5);
    storedusers::addUser(2, "Bob", "bob", "pw2", 6);
    storedusers::addUser(3, "Carl", "carl", "pw3", 7);
    storedusers::addUser(9, "Root", "root", "pw", 0);
    storedusers::registerComputer("TESTPC");

    ModalScript script;
    script.expect("Form_login", ModalScript::signIn("ann", "pw1"));
    program = tk::client::startClient([](int) {});
    ASSERT_TRUE(program);
    tk::client::TDtm_geral& geral = program->Dtm_geral();
    tk::client::TForm_Principal& principal = program->Form_Principal();
    QTest::qWait(0);
    EXPECT_EQ(geral.CurrentUserCode(), 1);
    EXPECT_FALSE(entryShown("mnuParts"));
    EXPECT_TRUE(entryShown("mnuUsers"));

    // The first restart: a wrong password, then Bob.
    restartServerUnderTheClient();
    script.expect("Form_login", ModalScript::signIn("bob", "wrong"));
    script.expect("Incorrect information. Try again!", ModalScript::enter());
    script.expect("Form_login", ModalScript::signIn("bob", "pw2"));
    pressOnMainWindow(Qt::Key_F5);
    EXPECT_TRUE(script.done()) << script.seen().join(" | ").toStdString();
    EXPECT_EQ(geral.CurrentUserCode(), 2);
    EXPECT_EQ(geral.CurrentUserType(), 6);
    EXPECT_EQ(principal.fcStatusBar1().text(1), "User: Bob");
    EXPECT_TRUE(entryShown("mnuParts")) << "Bob may see the parts Ann could not";
    EXPECT_FALSE(entryShown("mnuUsers"));
    EXPECT_TRUE(program->Dtm_Taskarions().Cds_Taskarions().isActive());
    EXPECT_TRUE(geral.Acesso_Ok(geral.CurrentUserType(), "C_9")) << "the server answers for Bob's connection";

    // The second: Carl, who holds no right, not even the list's.
    restartServerUnderTheClient();
    script.expect("Form_login", ModalScript::signIn("carl", "pw3"));
    pressOnMainWindow(Qt::Key_F5);
    EXPECT_TRUE(script.done()) << script.seen().join(" | ").toStdString();
    EXPECT_EQ(geral.CurrentUserCode(), 3);
    EXPECT_EQ(principal.fcStatusBar1().text(1), "User: Carl");
    EXPECT_FALSE(entryShown("mnuParts"));
    EXPECT_FALSE(entryShown("mnuUsers"));
    EXPECT_FALSE(program->Dtm_Taskarions().Cds_Taskarions().isActive()) << "the list closes without a word";

    EXPECT_EQ(
        script.seen(),
        (QStringList{"Form_login", "Form_login", "Incorrect information. Try again!", "Form_login", "Form_login"}));
    EXPECT_TRUE(crashReportFiles().isEmpty()) << crashReportFiles().join(" | ").toStdString();
}

} // namespace
