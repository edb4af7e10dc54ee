/*
 * Turns a DataSetDescription into the settings and hooks of a ClientDataSet, and clientNow is the
 * wall clock used as the default Clock. configureDataSet sets the name, provider, packet size and
 * filter directly. It then installs a new-record hook that writes the defaults in list order
 * before running newRecord. Last comes a before-post hook that acts only on inserts, using
 * keysOnInsert or, failing that, Nova_Chave of the entity.
 */
#include "client/datamodules/datasetdescription.h"

#include "client/connection/dtm_geral.h"

#include "platform/dataset/clientdataset.h"
#include "platform/values/valuetext.h"

namespace tk::client {

using tk::dataset::ClientDataSet;

QDateTime clientNow() { return tk::values::currentWallClock(); }

void configureDataSet(ClientDataSet& dataSet, const DataSetDescription& description,
                      tk::dataset::ProviderAccess& providers, TDtm_geral& geral)
{
    dataSet.setObjectName(description.name);
    dataSet.setProvider(&providers, description.provider);
    dataSet.setPacketRecords(description.packetRecords);
    dataSet.setFilter(description.filter);
    if (!description.defaults.isEmpty() || description.newRecord) {
        dataSet.setOnNewRecord([defaults = description.defaults, step = description.newRecord](ClientDataSet& ds) {
            for (const auto& d : defaults)
                ds.setValue(d.field, d.value);
            if (step)
                step(ds);
        });
    }
    DataSetDescription::Step keys = description.keysOnInsert;
    if (!keys && !description.entity.isEmpty()) {
        // geral is captured by reference, so it must outlive the dataset whose posts run this
        // step.
        keys = [&geral, field = description.keyField, entity = description.entity](ClientDataSet& ds) {
            ds.setValue(field, geral.Nova_Chave(entity));
        };
    }
    if (keys) {
        dataSet.setBeforePost([keys](ClientDataSet& ds) {
            if (ds.state() == ClientDataSet::State::Insert)
                keys(ds);
        });
    }
}

} // namespace tk::client
