#pragma once

#include "server/database/databasefile.h"
#include "server/rdm/rdm_taskarions.h"

#include "server/testsupport/databasetemplate.h"
#include "server/testsupport/tempdatafolder.h"

#include <gtest/gtest.h>

namespace tk::server {
// Puts a signed-in user on a connection, as a successful sign-in would.
struct RdmTestAccess
{
    static void signIn(TRdm_Taskarions& rdm, int codUsu, int tipoUsu) { rdm.bindUser(codUsu, tipoUsu); }
};
} // namespace tk::server

// A data folder with the delivered database and a registry pointing at it; rdm() gives a server
// object of one connection, as the wire would create it.
class RdmFixture : public ::testing::Test
{
protected:
    TempDataFolder data;

    void SetUp() override { tk::testing::installDatabase(data.path(), tk::testing::DatabaseState::Delivered); }

    static std::unique_ptr<tk::server::TRdm_Taskarions> newConnection()
    {
        return std::make_unique<tk::server::TRdm_Taskarions>(tk::server::ConnectDatabase());
    }

    static QVariant scalar(tk::server::TRdm_Taskarions& rdm, const QString& sql)
    {
        tk::db::Query q(rdm.session());
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.value(0);
    }

    static void exec(tk::server::TRdm_Taskarions& rdm, const QString& sql) { rdm.session().execute(sql); }
};
