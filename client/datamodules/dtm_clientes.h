#pragma once

#include "client/datamodules/datasetdescription.h"

#include "platform/dataset/clientdataset.h"

#include <QObject>

namespace tk::client {

class TDtm_geral;

// The clients, on dsp_clientes of sck_taskarion, fetched a packet at a time; opened by the forms that
// need them.
class Tdtm_Clientes : public QObject
{
    Q_OBJECT
public:
    explicit Tdtm_Clientes(TDtm_geral& geral, QObject* parent = nullptr);

    tk::dataset::ClientDataSet& cds_clientes() { return m_clientes; }

private:
    tk::dataset::ClientDataSet m_clientes;
};

} // namespace tk::client
