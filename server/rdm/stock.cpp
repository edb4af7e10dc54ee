// Stock of the parts and the history of the movements entered by hand. Stock moves in one statement
// (stock := coalesce(stock, 0) ± quantity), so two connections never lose each other's change.
#include "server/rdm/stock.h"
#include "server/rdm/usersandrights.h"
#include "server/rdm/workquery.h"

#include "platform/db/transaction.h"
#include "platform/db/valuecodec.h"

#include <cmath>

namespace tk::server {

namespace {

constexpr int kNoteLength = 512; // the width of histpart.c_descri

void requireFiniteQuantity(double quantity)
{
    if (!std::isfinite(quantity))
        throw std::invalid_argument("The quantity must be a finite number");
}

} // namespace

Stock::Stock(tk::db::Session& session, UsersAndRights& users)
    : m_session(session)
    , m_users(users)
    , m_statements(session)
{
}

// A part another user deleted takes no more movements, so its stock and history stay as they were.
// A code without any row stays the harmless no-op it always was.
void Stock::requireLivePart(int CodPart)
{
    if (hasRows(m_statements, {"select c_codpart from parts where c_codpart=:codpart and c_excluido=true"},
                {{"codpart", CodPart}}))
        throw std::invalid_argument(
            QStringLiteral("The part %1 was deleted by another user.").arg(CodPart).toStdString());
}

double Stock::Saldo_Atual(int CodPart)
{
    return firstValue(m_statements, {"select c_quantidade from parts where c_codpart=:codpart"}, {{"codpart", CodPart}},
                      "c_quantidade")
        .toDouble();
}

void Stock::changeStock(int CodPart, double delta)
{
    // A part without a row stays without one.
    executeOn(m_statements,
              {"Update parts set c_quantidade=coalesce(c_quantidade,0)+:quantidade where c_codpart=:codpart"},
              {{"quantidade", delta}, {"codpart", CodPart}});
}

void Stock::Aumentar_estoque(double Quantidade, int CodPart)
{
    m_users.requireRight("C_11");
    requireFiniteQuantity(Quantidade);
    requireLivePart(CodPart);
    changeStock(CodPart, Quantidade);
}

void Stock::Diminuir_estoque(double Quantidade, int CodPart)
{
    m_users.requireRight("C_11");
    requireFiniteQuantity(Quantidade);
    requireLivePart(CodPart);
    changeStock(CodPart, -Quantidade);
}

void Stock::Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri, int /*CodUsu*/)
{
    m_users.requireRight("C_11");
    requireFiniteQuantity(Quantidade);
    if (descri.size() > kNoteLength)
        throw std::invalid_argument(
            QStringLiteral("The note may hold at most %1 characters").arg(kNoteLength).toStdString());

    // The key and the row go together: a failed insert hands no key out.
    tk::db::Transaction tx(m_session);
    requireLivePart(CodPart);
    const int key = nextEntityKey(m_statements, QStringLiteral("HISTPART"));
    const double before = Saldo_Atual(CodPart);
    double after = 0.0; // any kind other than in or out records 0
    if (tipomov == 1)
        after = before + Quantidade;
    else if (tipomov == 2)
        after = before - Quantidade;

    executeOn(m_statements, {"Insert into histpart ", " ( c_codhist, ",  " c_codpart, ",   " c_quantidade, ",
                             " c_tipomov, ",          " c_saldoantes, ", " c_saldoapos, ", " c_descri, ",
                             " c_codusu, ",           " c_data ) ",      " values ",       " ( :codhist, ",
                             " :codpart, ",           " :quantidade, ",  " :tipomov, ",    " :saldoantes, ",
                             " :saldoapos, ",         " :descri, ",      " :codusu, ",     " :data ) "},
              {{"codhist", key},
               {"codpart", CodPart},
               {"quantidade", Quantidade},
               {"tipomov", tipomov},
               {"saldoantes", before},
               {"saldoapos", after},
               {"descri", descri},
               // The history names who is signed in here, not whom the client names.
               {"codusu", m_users.signedIn().codUsu},
               {"data", tk::values::currentWallClock()}});
    tx.commit();
}

void Stock::Atualizar_Estoque(int /*CodOrder*/)
{
    // On the interface without work: a close of a work order moves the stock itself.
}

} // namespace tk::server
