#pragma once

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/testsupport/clientfixture.h"

#include "server/database/passwords.h"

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
        taskarions = std::make_unique<tk::client::TDtm_Taskarions>(
            *geral, [] { return tk::db::wallClock(QDate(2024, 3, 5), QTime(10, 0)); });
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
        exec(QStringLiteral("insert into users (c_codusu, c_nome, c_username, c_password, c_tipousu, c_excluido) "
                            "values (%1, '%2', '%3', '%4', %5, false)")
                 .arg(code)
                 .arg(name, user, tk::server::hashPassword(password))
                 .arg(type));
    }

    static void registerComputer(const QString& name)
    {
        exec(QStringLiteral("insert into pcs (c_codpc, c_nomepc) values (1, '%1')").arg(name));
    }

    // A user type holding every right but the ones named.
    static void addUserType(int code, const QStringList& refused)
    {
        exec(QStringLiteral("insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (%1, 'Type %1', false)")
                 .arg(code));
        QStringList rights;
        for (int n = 1; n <= 60; ++n)
            rights << QStringLiteral("c_%1=%2").arg(n).arg(refused.contains(QStringLiteral("c_%1").arg(n)) ? 0 : 1);
        exec(QStringLiteral("update tipusu set %1 where c_codtipusu=%2").arg(rights.join(", ")).arg(code));
    }

    static QLineEdit& box(QDialog& dialog, const char* name)
    {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        if (!edit)
            throw std::runtime_error(std::string("no box ") + name);
        return *edit;
    }

    static void fill(QDialog& dialog, const char* name, const QString& text)
    {
        box(dialog, name).clear();
        tk::ui::testing::typeText(box(dialog, name), text);
    }
};
