#pragma once

#include "rdmfixture.h"

#include "server/database/passwords.h"

// A connection on the delivered database plus the users and user types a test needs.
class UserFixture : public RdmFixture
{
protected:
    void SetUp() override
    {
        RdmFixture::SetUp();
        rdm = newConnection();
    }

public:
    std::unique_ptr<tk::server::TRdm_Taskarions> rdm;

    // A user whose password is stored as the server stores it (hashed); a null password stays null.
    void addUser(int code, const QString& userName, const QVariant& password, const QVariant& type,
                 bool deleted = false, const QString& name = QStringLiteral("Someone"))
    {
        tk::db::Query q(rdm->session());
        q.setSql("insert into users (c_codusu, c_nome, c_username, c_password, c_tipousu, c_excluido) "
                 "values (:cod, :nome, :user, :password, :tipo, :excluido)");
        q.setParam("cod", code);
        q.setParam("nome", name);
        q.setParam("user", userName);
        q.setParam("password",
                   password.isNull() ? QVariant() : QVariant(tk::server::hashPassword(password.toString())));
        q.setParam("tipo", type);
        q.setParam("excluido", deleted);
        q.execute();
    }

    // A user type holding exactly the rights named (every one of the 60 when all is true).
    void addType(int code, const QStringList& rights, bool deleted = false, bool all = false)
    {
        QStringList columns{"c_codtipusu", "c_tipousu", "c_excluido"};
        QStringList values{QString::number(code), QStringLiteral("'Type %1'").arg(code), deleted ? "true" : "false"};
        for (int n = 1; n <= 60; ++n) {
            columns << QStringLiteral("c_%1").arg(n);
            values << (all || rights.contains(QStringLiteral("C_%1").arg(n), Qt::CaseInsensitive) ? "true" : "false");
        }
        exec(*rdm, QStringLiteral("insert into tipusu (%1) values (%2)").arg(columns.join(','), values.join(',')));
    }

    // Signs a user in on a connection as the wire would; the user must exist with that password.
    static void signIn(tk::server::TRdm_Taskarions& on, const QString& userName, const QString& password)
    {
        ASSERT_TRUE(on.runMethod([&] { return on.usuario_valido(userName, password); }));
    }
};
