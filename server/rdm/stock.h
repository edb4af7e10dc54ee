#pragma once

#include "platform/db/session.h"
#include "platform/db/statementcache.h"

#include <QString>

namespace tk::server {

class UsersAndRights;

// The stock of the parts and the history of the movements entered by hand, for one connection.
class Stock
{
public:
    Stock(tk::db::Session& session, UsersAndRights& users);

    double Saldo_Atual(int CodPart);
    void Aumentar_estoque(double Quantidade, int CodPart);
    void Diminuir_estoque(double Quantidade, int CodPart);
    void Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri, int CodUsu);
    void Atualizar_Estoque(int CodOrder);

    // Moves a part's stock by delta, checking no right: the calling method did.
    void changeStock(int CodPart, double delta);

private:
    void requireLivePart(int CodPart);

    tk::db::Session& m_session;
    UsersAndRights& m_users;
    tk::db::StatementCache m_statements;
};

} // namespace tk::server
