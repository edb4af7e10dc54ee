// The detail selections: the items of one work order, the part and service lines of one item. Each
// runs its query once with the new values, so that a failing statement fails the call, and then
// closes it again: an open statement would hold this connection's read snapshot, and the
// connection could not write again once another connection had written. The provider's fetch runs
// the query anew with the same values.
#include "server/rdm/rdm_taskarions.h"

namespace tk::server {

namespace {

void reselect(tk::db::Query& query, const QList<std::pair<QString, QVariant>>& params)
{
    query.close();
    for (const auto& [name, value] : params)
        query.setParam(name, value);
    query.open();
    query.close();
}

} // namespace

void TRdm_Taskarions::Selecionar_Items_Taskarion(int CodOrder)
{
    reselect(m_providers.query(QStringLiteral("dsp_items")), {{"codorder", CodOrder}});
}

void TRdm_Taskarions::Selecionar_Suplies(int CodOrder, int SeqItem)
{
    reselect(m_providers.query(QStringLiteral("dsp_suplies")), {{"codorder", CodOrder}, {"SeqItem", SeqItem}});
}

void TRdm_Taskarions::Selecionar_items_servico(int CodOrder, int SeqItem)
{
    reselect(m_providers.query(QStringLiteral("dsp_workservices")), {{"codorder", CodOrder}, {"SeqItem", SeqItem}});
}

} // namespace tk::server
