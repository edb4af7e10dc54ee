// Keys and sequence counters. Each counter moves in one statement that increments and returns, so
// that two connections never receive the same value; a counter without its row answers 1 and
// stores nothing. Moving a counter is a write: a connection nobody has signed in on may not.
#include "server/rdm/rdm_taskarions.h"
#include "server/rdm/workquery.h"

namespace tk::server {

int TRdm_Taskarions::Nova_Chave(const QString& Entidade)
{
    requireSignedIn();
    return nextEntityKey(m_statements, Entidade);
}

int TRdm_Taskarions::Nova_SeqItem(int CodOrder)
{
    requireSignedIn();
    return nextCounter(m_statements,
                       {"Update taskarions set c_seqitens=coalesce(c_seqitens,0)+1 where c_codwork=:codwork "
                        "returning c_seqitens"},
                       {{"codwork", CodOrder}});
}

int TRdm_Taskarions::Nova_SeqSuplie(int CodOrder, int SeqItem)
{
    requireSignedIn();
    return nextCounter(m_statements,
                       {"Update items set C_NewSeqSuplies=coalesce(C_NewSeqSuplies,0)+1 "
                        "where C_CodOrder=:codwork and c_seqitem=:seqitem returning C_NewSeqSuplies"},
                       {{"codwork", CodOrder}, {"seqitem", SeqItem}});
}

int TRdm_Taskarions::Nova_SeqServico(int CodOrder, int SeqItem)
{
    requireSignedIn();
    return nextCounter(m_statements,
                       {"Update items set C_NewSeqService=coalesce(C_NewSeqService,0)+1 "
                        "where C_CodOrder=:codwork and c_seqitem=:seqitem returning C_NewSeqService"},
                       {{"codwork", CodOrder}, {"seqitem", SeqItem}});
}

int TRdm_Taskarions::Nova_Chave_MailBox(int CodUsu)
{
    requireSignedIn();
    executeOn(m_statements,
              {"Insert into keymailbox (c_codusu, c_codmailbox) select :codusu, :codmailbox",
               "where not exists (select 1 from keymailbox where c_codusu=:codusu)"},
              {{"codusu", CodUsu}, {"codmailbox", 0}});
    return nextCounter(m_statements,
                       {"Update keymailbox set c_codmailbox=coalesce(c_codmailbox,0)+1 where c_codusu=:codusu "
                        "returning c_codmailbox"},
                       {{"codusu", CodUsu}});
}

} // namespace tk::server
