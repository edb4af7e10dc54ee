#include "client/startup/programbody.h"

#include "client/connection/dtm_geral.h"
#include "client/testsupport/clientfixture.h"
#include "client/testsupport/modalscript.h"

namespace {

// Starts of the program on a computer whose database has no administrator yet, as its user runs them:
// real dialogs and message boxes, answered by keys.
class FirstRun : public ClientFixture
{
protected:
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
    ModalScript script;

    std::unique_ptr<tk::client::ClientProgram> start()
    {
        return tk::client::startClient([](int) {});
    }

    // The first-administrator dialog filled in box by box, then Enter.
    static ModalScript::Answer administrator(const QString& name, const QString& user, const QString& password)
    {
        return [=] {
            ModalScript::type(name);
            ModalScript::press(Qt::Key_Tab);
            ModalScript::type(user);
            ModalScript::press(Qt::Key_Tab);
            ModalScript::type(password);
            ModalScript::press(Qt::Key_Return);
        };
    }

    static int count(const QString& table) { return scalar("select count(*) from " + table).toInt(); }
};

// The database refuses the computer's row (a disk that is full, say): the user is told, nothing is
// stored, and the next start offers the first-administrator run again, which then works.
TEST_F(FirstRun, ARefusedRegistrationLeavesTheComputerAbleToTryAgain)
{
    exec("create trigger full_disk before insert on pcs begin select raise(abort, 'database or disk is full'); end");
    script.expect("Form_NewAdministrator", administrator("Root Admin", "root", "pw"));
    script.expect("This computer, TESTPC, could not be added to the registered computers:\ndatabase or disk is full",
                  ModalScript::enter());
    script.expect("Form_NewAdministrator", [] { ModalScript::press(Qt::Key_C, Qt::AltModifier); });
    EXPECT_FALSE(start()) << "cancelled";
    EXPECT_TRUE(script.done()) << script.seen().join(" | ").toStdString();
    EXPECT_EQ(count("users"), 0);
    EXPECT_EQ(count("pcs"), 0);

    exec("drop trigger full_disk");
    script.expect("Form_NewAdministrator", administrator("Root Admin", "root", "pw"));
    auto second = start();
    ASSERT_TRUE(second);
    EXPECT_TRUE(script.done()) << script.seen().join(" | ").toStdString();
    EXPECT_EQ(scalar("select c_nomepc from pcs").toString(), "TESTPC");
    second.reset();

    // The administrator signs in from this computer.
    script.expect("Form_login", ModalScript::signIn("root", "pw"));
    auto third = start();
    ASSERT_TRUE(third);
    EXPECT_TRUE(script.done()) << script.seen().join(" | ").toStdString();
    EXPECT_EQ(third->Dtm_geral().CurrentUserType(), 0);
}

} // namespace
