#include "client/datamodules/dtm_clientes.h"

#include "client/connection/dtm_geral.h"

namespace tk::client {

Tdtm_Clientes::Tdtm_Clientes(TDtm_geral& geral, QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dtm_Clientes"));
    m_clientes.setParent(this);
    configureDataSet(m_clientes,
                     DataSetDescription{QStringLiteral("cds_clientes"),
                                        QStringLiteral("dsp_clientes"),
                                        kNotDeleted,
                                        -1,
                                        QStringLiteral("c_codcli"),
                                        QStringLiteral("CLIENTES"),
                                        {{QStringLiteral("c_excluido"), false}},
                                        {},
                                        {}},
                     geral.taskarionProviders(), geral);
}

} // namespace tk::client
