#pragma once

#include "server/database/databasefile.h"
#include "server/database/passwords.h"

#include <QStringList>

// Users, user types and registered computers stored straight into the test server's database, as the
// server stores them.
namespace storedusers {

inline void execute(const QString& sql) { tk::server::ConnectDatabase()->execute(sql); }

inline void addUser(int code, const QString& name, const QString& user, const QString& password, int type)
{
    execute(QStringLiteral("insert into users (c_codusu, c_nome, c_username, c_password, c_tipousu, c_excluido) "
                           "values (%1, '%2', '%3', '%4', %5, false)")
                .arg(code)
                .arg(name, user, tk::server::hashPassword(password))
                .arg(type));
}

// A user type holding every right but the ones named ("c_5", "c_57").
inline void addUserType(int code, const QStringList& refused)
{
    execute(QStringLiteral("insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (%1, 'Type %1', false)")
                .arg(code));
    QStringList rights;
    for (int n = 1; n <= 60; ++n)
        rights << QStringLiteral("c_%1=%2").arg(n).arg(refused.contains(QStringLiteral("c_%1").arg(n)) ? 0 : 1);
    execute(QStringLiteral("update tipusu set %1 where c_codtipusu=%2").arg(rights.join(", ")).arg(code));
}

// Every one of the 60 rights, to refuse them all.
inline QStringList everyRight()
{
    QStringList all;
    for (int n = 1; n <= 60; ++n)
        all << QStringLiteral("c_%1").arg(n);
    return all;
}

inline void registerComputer(const QString& name)
{
    execute(QStringLiteral("insert into pcs (c_codpc, c_nomepc) values (1, '%1')").arg(name));
}

} // namespace storedusers
