/*
 * Sets up, for each test, the client's data modules and its main window over ClientFixture's
 * database. It also offers helpers that store users, user types and computers, and that fill
 * dialog boxes by object name. The modules are built in order, each taking references to the ones
 * made before it. TearDown destroys them in reverse, so no module outlives one it refers to.
 */
#pragma once

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/testsupport/clientfixture.h"
#include "client/testsupport/storedusers.h"

#include "platform/db/valuecodec.h"
#include "platform/ui/modal.h"
#include "platform/ui/testing/formdriver.h"

#include <QDialog>
#include <QLineEdit>

// The client as the program body has it when sign-in begins: its modules and its main window, not
// shown yet. Users are stored as the server stores them.
class SignInFixture : public ClientFixture
{
protected:
    std::unique_ptr<tk::client::TDtm_geral> geral;
    std::unique_ptr<tk::client::TDtm_Taskarions> taskarions;
    std::unique_ptr<tk::client::Tdtm_Clientes> clientes;
    std::unique_ptr<tk::client::TForm_Principal> principal;

    void SetUp() override
    {
        ClientFixture::SetUp();
        geral = std::make_unique<tk::client::TDtm_geral>();
        // The module reads the time through this lambda, fixed here so every run sees the same
        // moment.
        taskarions = std::make_unique<tk::client::TDtm_Taskarions>(
            *geral, [] { return tk::values::wallClock(QDate(2024, 3, 5), QTime(10, 0)); });
        clientes = std::make_unique<tk::client::Tdtm_Clientes>(*geral);
        principal = std::make_unique<tk::client::TForm_Principal>(*geral, *taskarions, *clientes, 800);
    }

    void TearDown() override
    {
        principal.reset();
        clientes.reset();
        taskarions.reset();
        geral.reset();
        ClientFixture::TearDown();
    }

    static void addUser(int code, const QString& name, const QString& user, const QString& password, int type)
    {
        storedusers::addUser(code, name, user, password, type);
    }
    static void registerComputer(const QString& name) { storedusers::registerComputer(name); }
    // A user type holding every right but the ones named.
    static void addUserType(int code, const QStringList& refused) { storedusers::addUserType(code, refused); }

    static QLineEdit& box(QDialog& dialog, const char* name)
    {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        // Throws instead of returning null, so a wrong name fails the test with that name in the
        // error.
        if (!edit)
            throw std::runtime_error(std::string("no box ") + name);
        return *edit;
    }

    static void fill(QDialog& dialog, const char* name, const QString& text)
    {
        // Clears the box first, so the typed text replaces any earlier text rather than being
        // added to it.
        box(dialog, name).clear();
        tk::ui::testing::typeText(box(dialog, name), text);
    }
};
