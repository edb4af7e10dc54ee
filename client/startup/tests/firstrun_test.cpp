#include "client/startup/programbody.h"

#include "client/connection/dtm_geral.h"
#include "client/testsupport/clientfixture.h"
#include "client/testsupport/signinkeys.h"

using tk::ui::testing::ModalScript;
using tk::ui::testing::pressKey;

namespace {

// Starts of the program on a computer whose database has no administrator yet, as its user runs them:
// real dialogs and message boxes, answered by keys.
class FirstRun : public ClientFixture
{
protected:
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
    ModalScript user;
    QStringList told;

    std::unique_ptr<tk::client::ClientProgram> start()
    {
        return tk::client::startClient([](int) {});
    }

    static int count(const QString& table) { return scalar("select count(*) from " + table).toInt(); }
};

// The database refuses the computer's row (a disk that is full, say): the user is told, nothing is
// stored, and the next start offers the first-administrator run again, which then works.
TEST_F(FirstRun, ARefusedRegistrationLeavesTheComputerAbleToTryAgain)
{
    exec("create trigger full_disk before insert on pcs begin select raise(abort, 'database or disk is full'); end");
    user.then([](QWidget& dialog) {
        signinkeys::newAdministrator(dialog, "Root Admin", "root", "pw");
        signinkeys::uncovered(dialog);
        pressKey(dialog, Qt::Key_C, Qt::AltModifier); // "&Cancel"
    });
    user.then(signinkeys::readAndEnter(told));
    EXPECT_FALSE(start()) << "cancelled";
    EXPECT_EQ(told,
              QStringList{"This computer, TESTPC, could not be added to the registered computers:\n"
                          "database or disk is full"});
    EXPECT_EQ(count("users"), 0);
    EXPECT_EQ(count("pcs"), 0);

    exec("drop trigger full_disk");
    user.then([](QWidget& dialog) { signinkeys::newAdministrator(dialog, "Root Admin", "root", "pw"); });
    auto second = start();
    ASSERT_TRUE(second);
    EXPECT_EQ(scalar("select c_nomepc from pcs").toString(), "TESTPC");
    second.reset();

    // The administrator signs in from this computer.
    user.then([](QWidget& dialog) { signinkeys::signIn(dialog, "root", "pw"); });
    auto third = start();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Dtm_geral().CurrentUserType(), 0);

    EXPECT_TRUE(user.done());
    EXPECT_EQ(user.shown(),
              (QStringList{"Form_NewAdministrator", "QMessageBox", "Form_NewAdministrator", "Form_login"}));
    EXPECT_EQ(user.unexpected(), QStringList{});
    EXPECT_EQ(user.leftUp(), QStringList{});
}

} // namespace
