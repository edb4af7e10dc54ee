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

// What stops the computer's registration: the database refuses the computer's row (a disk that is
// full, say), or the key the row needs.
struct RefusalCase
{
    const char* name;
    const char* trigger;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedRegistration : public FirstRun, public ::testing::WithParamInterface<RefusalCase>
{
};

// The user is told in a message box, nothing is stored, and the next start offers the
// first-administrator run again, which then works.
TEST_P(RefusedRegistration, LeavesTheComputerAbleToTryAgain)
{
    exec(QString::fromLatin1(GetParam().trigger));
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
    EXPECT_TRUE(QDir(crashReports.path()).isEmpty()) << "told in a message box, not a crash report";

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

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedRegistration,
                         ::testing::Values(RefusalCase{"TheComputersRow",
                                                       "create trigger full_disk before insert on pcs begin "
                                                       "select raise(abort, 'database or disk is full'); end"},
                                           RefusalCase{"TheKeyOfItsRow",
                                                       "create trigger full_disk before update on cfgs when "
                                                       "upper(new.c_entidade) = 'PCS' begin "
                                                       "select raise(abort, 'database or disk is full'); end"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A host name longer than the computer-name column: the computer is registered, listed and checked by
// its name cut to the column's 50 characters, so the first run completes and its administrator signs
// in again from the same computer.
TEST_F(FirstRun, AComputerWithAHostNameLongerThanTheColumnIsRegisteredByItsNameCutToFit)
{
    const QString longName = QStringLiteral("WORKSHOP-") + QString(51, u'X'); // 60 characters
    recording.setComputerName(longName);
    user.then([](QWidget& dialog) { signinkeys::newAdministrator(dialog, "Root Admin", "root", "pw"); });
    auto first = start();
    ASSERT_TRUE(first) << user.shown().join(", ").toStdString();
    EXPECT_EQ(scalar("select c_nomepc from pcs").toString(), longName.left(50));
    EXPECT_TRUE(first->Dtm_geral().Computador_existe_na_lista_computadores(longName))
        << "the server checks a long name as it was registered";
    first.reset();

    user.then([](QWidget& dialog) { signinkeys::signIn(dialog, "root", "pw"); });
    auto second = start();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Dtm_geral().CurrentUserType(), 0);
    EXPECT_EQ(count("pcs"), 1) << "the second run found the computer registered";

    EXPECT_TRUE(user.done());
    EXPECT_EQ(user.shown(), (QStringList{"Form_NewAdministrator", "Form_login"}));
    EXPECT_EQ(user.unexpected(), QStringList{});
    EXPECT_TRUE(QDir(crashReports.path()).isEmpty());
}

} // namespace
