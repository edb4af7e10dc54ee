#include "client/startup/programbody.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/mainwindow/statuspanels.h"
#include "client/testsupport/clientfixture.h"
#include "client/testsupport/formsteps.h"
#include "client/testsupport/signinkeys.h"
#include "client/testsupport/storedusers.h"

#include "platform/remoting/socketconnection.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;
using tk::ui::testing::tabTo;
using tk::ui::testing::typeKeys;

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

    // A key pressed on the main window; then what the window does once the key's command is over.
    void pressOnMainWindow(Qt::Key key)
    {
        pressKey(program->Form_Principal(), key);
        QCoreApplication::processEvents();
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

    ModalScript user;
    QStringList told;
    user.then([](QWidget& dialog) { signinkeys::signIn(dialog, "ann", "pw1"); });
    program = tk::client::startClient([](int) {});
    ASSERT_TRUE(program);
    tk::client::TDtm_geral& geral = program->Dtm_geral();
    tk::client::TForm_Principal& principal = program->Form_Principal();
    EXPECT_EQ(geral.CurrentUserCode(), 1);
    EXPECT_FALSE(entryShown("mnuParts"));
    EXPECT_TRUE(entryShown("mnuUsers"));

    // The first restart: a wrong password, the box that says so, then Bob.
    restartServerUnderTheClient();
    user.then([](QWidget& dialog) {
        signinkeys::signIn(dialog, "bob", "wrong");
        signinkeys::signIn(dialog, "bob", "pw2");
    });
    user.then(signinkeys::readAndEnter(told));
    pressOnMainWindow(Qt::Key_F5);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(told, QStringList{"Incorrect information. Try again!"});
    EXPECT_EQ(geral.CurrentUserCode(), 2);
    EXPECT_EQ(geral.CurrentUserType(), 6);
    EXPECT_EQ(principal.fcStatusBar1().text(1), "User: Bob");
    EXPECT_TRUE(entryShown("mnuParts")) << "Bob may see the parts Ann could not";
    EXPECT_FALSE(entryShown("mnuUsers"));
    EXPECT_TRUE(program->Dtm_Taskarions().Cds_Taskarions().isActive());
    EXPECT_TRUE(geral.Acesso_Ok(geral.CurrentUserType(), "C_9")) << "the server answers for Bob's connection";

    // The second: Carl, who holds no right, not even the list's.
    restartServerUnderTheClient();
    user.then([](QWidget& dialog) { signinkeys::signIn(dialog, "carl", "pw3"); });
    pressOnMainWindow(Qt::Key_F5);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(geral.CurrentUserCode(), 3);
    EXPECT_EQ(principal.fcStatusBar1().text(1), "User: Carl");
    EXPECT_FALSE(entryShown("mnuParts"));
    EXPECT_FALSE(entryShown("mnuUsers"));
    EXPECT_FALSE(program->Dtm_Taskarions().Cds_Taskarions().isActive()) << "the list closes without a word";

    EXPECT_EQ(user.shown(), (QStringList{"Form_login", "Form_login", "QMessageBox", "Form_login"}));
    EXPECT_EQ(user.unexpected(), QStringList{});
    EXPECT_EQ(user.leftUp(), QStringList{});
    EXPECT_TRUE(crashReportFiles().isEmpty()) << crashReportFiles().join(" | ").toStdString();
}

TEST_F(SignInAgain, EnterRightAfterSignInOpensTheCurrentOrderAndTheListHasTheKeysAgainOnceItsFormCloses)
{
    storedusers::addUser(1, "Ann", "ann", "pw", 0);
    storedusers::registerComputer("TESTPC");
    exec("insert into clientes (c_codcli, c_nome, c_excluido) values (4, 'Acme', false)");
    for (const auto& [code, description] : {std::pair{7, "Pump"}, std::pair{8, "Valve"}})
        exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, c_excluido) "
                            "values (%1, '%2', 4, '%3', false)")
                 .arg(code)
                 .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz"), description));

    ModalScript user;
    user.then([](QWidget& dialog) { signinkeys::signIn(dialog, "ann", "pw"); });
    program = tk::client::startClient([](int) {});
    ASSERT_TRUE(program);
    ASSERT_TRUE(user.done());
    QStringList opened;
    const auto readAndCancel = [&opened](QWidget& form) {
        auto* description = form.findChild<QLineEdit*>("cxDBTextEdit1");
        opened << (description ? description->text() : form.objectName());
        pressKey(form, Qt::Key_C, Qt::AltModifier);
    };
    user.then(readAndCancel);
    pressOnMainWindow(Qt::Key_Return);
    // Back in the list, the order's number typed finds it.
    user.then(readAndCancel);
    tk::ui::testing::typeKeys(program->Form_Principal(), "8");
    pressOnMainWindow(Qt::Key_Return);
    EXPECT_EQ(opened, (QStringList{"Pump", "Valve"}));
    EXPECT_EQ(user.shown(), (QStringList{"Form_login", "Form_taskarion", "Form_taskarion"}));
    EXPECT_EQ(user.unexpected(), QStringList{});
    EXPECT_EQ(user.leftUp(), QStringList{});
}

// The order form open while the server restarts: what was typed is saved once the user has signed
// in again, a conflict with what happened meanwhile is told as any conflict is, and no way out of the
// form ends in a crash report.
class FormOpenDuringARestart : public SignInAgain
{
protected:
    ModalScript user;
    QStringList told;

    void SetUp() override
    {
        SignInAgain::SetUp();
        storedusers::addUserType(5, {});
        storedusers::addUser(1, "Ann", "ann", "pw1", 5);
        storedusers::addUser(9, "Root", "root", "pw", 0);
        storedusers::registerComputer("TESTPC");
        exec(QStringLiteral("insert into clientes (c_codcli, c_nome, c_excluido) values (4, 'Acme', false)"));
        exec(QStringLiteral("insert into taskarions (c_codwork, c_datareg, c_codcli, c_shortdescription, c_excluido) "
                            "values (1, '%1', 4, 'Printer jams', false)")
                 .arg(QDate::currentDate().toString(Qt::ISODate) + " 00:00:01.000"));
        user.then([](QWidget& dialog) { signinkeys::signIn(dialog, "ann", "pw1"); });
        program = tk::client::startClient([](int) {});
        ASSERT_TRUE(program);
        ASSERT_EQ(program->Dtm_Taskarions().Cds_Taskarions().value("C_CodWork").toInt(), 1);
    }

    // The order's description typed over, then the server restarted under the open form.
    void typeThenRestart(QDialog& form, const QString& description)
    {
        tabTo(form, "cxDBTextEdit1");
        pressKey(form, Qt::Key_A, Qt::ControlModifier);
        typeKeys(form, description);
        restartServerUnderTheClient();
    }

    QString storedDescription() const
    {
        return scalar("select c_shortdescription from taskarions where c_codwork=1").toString();
    }
};

TEST_F(FormOpenDuringARestart, OkSavesWhatWasTypedOnceTheUserHasSignedInAgain)
{
    user.then(playing([&](QDialog& form) {
        typeThenRestart(form, "Typed during the outage");
        pressKey(form, Qt::Key_O, Qt::AltModifier);
    }));
    user.then([](QWidget& dialog) { signinkeys::signIn(dialog, "ann", "pw1"); });
    pressOnMainWindow(Qt::Key_F3);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(user.shown(), (QStringList{"Form_login", "Form_taskarion", "Form_login"}));
    EXPECT_EQ(user.leftUp(), QStringList{}) << "Ok closed the form";
    EXPECT_EQ(storedDescription(), "Typed during the outage");
    EXPECT_EQ(program->Dtm_geral().CurrentUserCode(), 1);
    EXPECT_TRUE(crashReportFiles().isEmpty()) << crashReportFiles().join(" | ").toStdString();
}

TEST_F(FormOpenDuringARestart, AnOrderRemovedMeanwhileIsAConflictAndCancelThenLeavesQuietly)
{
    user.then(playing([&](QDialog& form) {
        typeThenRestart(form, "Typed during the outage");
        exec("delete from taskarions where c_codwork=1"); // by another program, while the server was down
        pressKey(form, Qt::Key_O, Qt::AltModifier);
        signinkeys::uncovered(form);
        pressKey(form, Qt::Key_C, Qt::AltModifier);
    }));
    user.then([](QWidget& dialog) { signinkeys::signIn(dialog, "ann", "pw1"); });
    user.then(signinkeys::readAndEnter(told));
    pressOnMainWindow(Qt::Key_F3);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(user.shown(), (QStringList{"Form_login", "Form_taskarion", "Form_login", "QMessageBox"}));
    EXPECT_EQ(told, QStringList{"Record not found or changed by another user"});
    EXPECT_EQ(scalar("select count(*) from taskarions").toInt(), 0) << "nothing was written";
    EXPECT_EQ(user.leftUp(), QStringList{}) << "Cancel closed the form";
    EXPECT_TRUE(crashReportFiles().isEmpty()) << crashReportFiles().join(" | ").toStdString();
}

TEST_F(FormOpenDuringARestart, CancelLeavesQuietlyAndKeepsWhatWasStored)
{
    user.then(playing([&](QDialog& form) {
        typeThenRestart(form, "Typed during the outage");
        pressKey(form, Qt::Key_C, Qt::AltModifier);
    }));
    pressOnMainWindow(Qt::Key_F3);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(user.leftUp(), QStringList{});
    EXPECT_EQ(storedDescription(), "Printer jams");
    EXPECT_TRUE(crashReportFiles().isEmpty()) << crashReportFiles().join(" | ").toStdString();
}

} // namespace
