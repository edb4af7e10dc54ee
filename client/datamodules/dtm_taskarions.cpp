#include "client/datamodules/dtm_taskarions.h"

#include "client/connection/dtm_geral.h"

#include "shared/interface/rightsgroups.h"

#include "platform/ui/guard.h"
#include "platform/values/valuetext.h"

#include <stdexcept>

namespace tk::client {

TDtm_Taskarions::TDtm_Taskarions(TDtm_geral& geral, Clock clock, QObject* parent)
    : QObject(parent)
    , m_geral(geral)
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("Dtm_Taskarions"));
    const QList<DataSetDescription> all = descriptions();
    if (all.size() != SetCount)
        throw std::logic_error("every dataset of the module needs its description");
    for (int i = 0; i < SetCount; ++i) {
        m_sets[size_t(i)].setParent(this); // found by name; members leave their parent before it ends
        configureDataSet(m_sets[size_t(i)], all[i], geral.taskarionProviders(), geral);
    }
    cds_suplies().addCalculatedField(QStringLiteral("Clc_total"), tk::values::ValueKind::Float);
    cds_suplies().setOnCalcFields([this](ClientDataSet& ds) { cds_supliesCalcFields(ds); });
    Cds_Taskarions().setAfterApplyUpdates([this](ClientDataSet&) { emit ordersApplied(); });
}

void TDtm_Taskarions::OpenDataSets()
{
    tk::ui::runGuarded([this] { DataModuleCreate(); }, QStringLiteral("TDtm_Taskarions.DataModuleCreate"));
}

TDtm_Taskarions::~TDtm_Taskarions() = default;

void TDtm_Taskarions::DataModuleCreate()
{
    // The server hands the work-order list only to a user whose type may view it: without that right
    // the list stays closed, without a word, and every other dataset opens all the same.
    const QLatin1String listRight(tk::iface::rightsGroup("Taskarion").view);
    if (!Cds_Taskarions().isActive() && m_geral.Acesso_Ok(m_geral.CurrentUserType(), listRight)) {
        // Today's orders: the whole last second of the day belongs to it.
        const QDate today = m_clock().date();
        m_geral.Filtrar_Ordens_entre_Datas(tk::values::wallClock(today, QTime(0, 0)),
                                           tk::values::wallClock(today, QTime(23, 59, 59, 999)));
        Cds_Taskarions().open();
    }
    // Part and service lines come back empty: no order and item are selected on the connection yet.
    for (Set s :
         {Status, Categoria, Techs, Suplies, WorkServices, ServicesList, TravelRate, CategoPart, Vendors, Contracts}) {
        if (!m_sets[s].isActive())
            m_sets[s].open();
    }
}

void TDtm_Taskarions::Cds_TaskarionsBeforePost(ClientDataSet& ds)
{
    // The server writes the order's open event when the order itself reaches it, in the same
    // transaction: a cancelled or refused order leaves none behind.
    ds.setValue(QStringLiteral("c_codwork"), m_geral.Nova_Chave(QStringLiteral("taskarions")));
    ds.setValue(QStringLiteral("C_DataReg"), m_geral.Seleciona_DataHora_servidor());
}

void TDtm_Taskarions::cds_itemsBeforePost(ClientDataSet& ds)
{
    const int order = Cds_Taskarions().value(QStringLiteral("C_CodWork")).toInt();
    ds.setValue(QStringLiteral("C_CodOrder"), order);
    ds.setValue(QStringLiteral("C_SeqItem"), m_geral.Nova_SeqItem(order));
}

void TDtm_Taskarions::cds_supliesBeforePost(ClientDataSet& ds)
{
    const int order = Cds_Taskarions().value(QStringLiteral("C_CodWork")).toInt();
    const int item = cds_items().value(QStringLiteral("C_SeqItem")).toInt();
    ds.setValue(QStringLiteral("C_CodOrder"), order);
    ds.setValue(QStringLiteral("C_SeqItem"), item);
    ds.setValue(QStringLiteral("C_SeqSuplie"), m_geral.Nova_SeqSuplie(order, item));
}

void TDtm_Taskarions::cds_workservicesBeforePost(ClientDataSet& ds)
{
    const int order = Cds_Taskarions().value(QStringLiteral("C_CodWork")).toInt();
    const int item = cds_items().value(QStringLiteral("C_SeqItem")).toInt();
    ds.setValue(QStringLiteral("C_CodOrder"), order);
    ds.setValue(QStringLiteral("C_SeqItem"), item);
    ds.setValue(QStringLiteral("C_SeqService"), m_geral.Nova_SeqServico(order, item));
}

void TDtm_Taskarions::cds_mailboxesBeforePost(ClientDataSet& ds)
{
    ds.setValue(QStringLiteral("C_CodMailBox"),
                m_geral.Nova_Chave_MailBox(ds.value(QStringLiteral("C_CodUsu")).toInt()));
}

void TDtm_Taskarions::cds_supliesCalcFields(ClientDataSet& ds)
{
    // A missing quantity or price counts as 0.
    ds.setValue(QStringLiteral("Clc_total"),
                ds.value(QStringLiteral("C_qtde")).toDouble() * ds.value(QStringLiteral("C_preco")).toDouble());
}

void TDtm_Taskarions::stampNewLine(ClientDataSet& ds)
{
    ds.setValue(QStringLiteral("c_dataexcluido"), m_clock());
    ds.setValue(QStringLiteral("c_codusuexcluido"), m_geral.CurrentUserCode());
}

} // namespace tk::client
