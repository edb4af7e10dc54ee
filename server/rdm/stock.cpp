// Stock of the parts and the history of the movements entered by hand. Stock moves in one statement
// (stock := coalesce(stock, 0) ± quantity), so two connections never lose each other's change.
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/workquery.h"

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

// A part another user deleted takes no more movements, so its stock and history stay as they were.
// A code without any row stays the harmless no-op it always was.
void requireLivePart(tk::db::Query& q, int CodPart)
{
    if (hasRows(q, {"select c_codpart from parts where c_codpart=:codpart and c_excluido=true"},
                {{"codpart", CodPart}}))
        throw std::invalid_argument(
            QStringLiteral("The part %1 was deleted by another user.").arg(CodPart).toStdString());
}

} // namespace

double TRdm_Taskarions::Saldo_Atual(int CodPart)
{
    qry_geral.setSql("select c_quantidade from parts where c_codpart=:codpart");
    qry_geral.setParam("codpart", CodPart);
    qry_geral.open();
    const double stock = qry_geral.eof() ? 0.0 : qry_geral.value("c_quantidade").toDouble();
    qry_geral.close();
    return stock;
}

void TRdm_Taskarions::changeStock(int CodPart, double delta)
{
    // A part without a row stays without one.
    qry_geral.setSql("Update parts set c_quantidade=coalesce(c_quantidade,0)+:quantidade where c_codpart=:codpart");
    qry_geral.setParam("quantidade", delta);
    qry_geral.setParam("codpart", CodPart);
    qry_geral.execute();
}

void TRdm_Taskarions::Aumentar_estoque(double Quantidade, int CodPart)
{
    requireRight("C_11");
    requireFiniteQuantity(Quantidade);
    requireLivePart(qry_geral, CodPart);
    changeStock(CodPart, Quantidade);
}

void TRdm_Taskarions::Diminuir_estoque(double Quantidade, int CodPart)
{
    requireRight("C_11");
    requireFiniteQuantity(Quantidade);
    requireLivePart(qry_geral, CodPart);
    changeStock(CodPart, -Quantidade);
}

void TRdm_Taskarions::Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri,
                                               int /*CodUsu*/)
{
    requireRight("C_11");
    requireFiniteQuantity(Quantidade);
    if (descri.size() > kNoteLength)
        throw std::invalid_argument(
            QStringLiteral("The note may hold at most %1 characters").arg(kNoteLength).toStdString());

    // The key and the row go together: a failed insert hands no key out.
    tk::db::Transaction tx(session());
    requireLivePart(qry_geral, CodPart);
    const int key = Nova_Chave("HISTPART");
    const double before = Saldo_Atual(CodPart);
    double after = 0.0; // any kind other than in or out records 0
    if (tipomov == 1)
        after = before + Quantidade;
    else if (tipomov == 2)
        after = before - Quantidade;

    qry_geral.setSqlLines({"Insert into histpart ", " ( c_codhist, ",  " c_codpart, ",   " c_quantidade, ",
                           " c_tipomov, ",          " c_saldoantes, ", " c_saldoapos, ", " c_descri, ",
                           " c_codusu, ",           " c_data ) ",      " values ",       " ( :codhist, ",
                           " :codpart, ",           " :quantidade, ",  " :tipomov, ",    " :saldoantes, ",
                           " :saldoapos, ",         " :descri, ",      " :codusu, ",     " :data ) "});
    qry_geral.setParam("codhist", key);
    qry_geral.setParam("codpart", CodPart);
    qry_geral.setParam("quantidade", Quantidade);
    qry_geral.setParam("tipomov", tipomov);
    qry_geral.setParam("saldoantes", before);
    qry_geral.setParam("saldoapos", after);
    qry_geral.setParam("descri", descri);
    // The history names who is signed in here, not whom the client names.
    qry_geral.setParam("codusu", m_user.codUsu);
    qry_geral.setParam("data", tk::values::currentWallClock());
    qry_geral.execute();
    tx.commit();
}

void TRdm_Taskarions::Atualizar_Estoque(int /*CodOrder*/)
{
    // On the interface without work: a close of a work order moves the stock itself.
}

} // namespace tk::server
