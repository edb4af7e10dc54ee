#include "client/datamodules/dtm_clientes.h"

#include "client/connection/dtm_geral.h"

namespace tk::client {

namespace {
// A client list runs to many thousands of rows: it comes a few screens at a time, the rest as the
// user scrolls or as a search, sort, group or export needs it.
constexpr int kClientsPerPacket = 100;
} // namespace

Tdtm_Clientes::Tdtm_Clientes(TDtm_geral& geral, QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dtm_Clientes"));
    m_clientes.setParent(this);
    configureDataSet(m_clientes,
                     DataSetDescription{QStringLiteral("cds_clientes"),
                                        QStringLiteral("dsp_clientes"),
                                        kNotDeleted,
                                        kClientsPerPacket,
                                        QStringLiteral("c_codcli"),
                                        QStringLiteral("CLIENTES"),
                                        {{QStringLiteral("c_excluido"), false}},
                                        {},
                                        {}},
                     geral.taskarionProviders(), geral);
}

} // namespace tk::client
