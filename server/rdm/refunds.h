#pragma once

#include "platform/db/session.h"
#include "platform/db/statementcache.h"

namespace tk::server {

class Stock;
class UsersAndRights;

// Giving back the stock one close of a work order took, part row by part row, for one connection.
class Refunds
{
public:
    Refunds(tk::db::Session& session, UsersAndRights& users, Stock& stock);

    void Verificar_se_correto_Seqhistrefund(int CodOrder, int CodFecha);
    void Refundar(int CodOrder, int SeqReg, int SeqHistRefund);
    bool Possivel_Refundar(int CodOrder, int SeqReg, int SeqHistRefund);

private:
    tk::db::Session& m_session;
    UsersAndRights& m_users;
    Stock& m_stock;
    tk::db::StatementCache m_statements;
};

} // namespace tk::server
