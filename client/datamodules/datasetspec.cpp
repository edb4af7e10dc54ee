/*
 * Applies a DataSetSpec to a ClientDataSet, and clientNow reads tk::db::currentWallClock. Name,
 * provider, packet size and filter are set at once. A new-record hook writes the defaults in list
 * order, then runs newRecord.
 */
#include "client/datamodules/datasetspec.h"

#include "client/connection/dtm_geral.h"

#include "platform/dataset/clientdataset.h"
#include "platform/values/valuetext.h"

namespace tk::client {

using tk::dataset::ClientDataSet;

QDateTime clientNow()
{
    return tk::db::currentWallClock();
}

void configureDataSet(ClientDataSet& dataSet, const DataSetSpec& spec, tk::dataset::ProviderAccess& providers,
                      TDtm_geral& geral)
{
    dataSet.setObjectName(spec.name);
    dataSet.setProvider(&providers, spec.provider);
    dataSet.setPacketRecords(spec.packetRecords);
    dataSet.setFilter(spec.filter);
    if (!spec.defaults.isEmpty() || spec.newRecord) {
        dataSet.setOnNewRecord([defaults = spec.defaults, step = spec.newRecord](ClientDataSet& ds) {
            for (const auto& d : defaults)
                ds.setValue(d.field, d.value);
            if (step)
                step(ds);
        });
    }
    // keysOnInsert wins; without it, a non-empty entity gets a Nova_Chave step, and with neither
    // no before-post hook is set.
    DataSetSpec::Step keys = spec.keysOnInsert;
    if (!keys && !spec.entity.isEmpty()) {
        keys = [&geral, field = spec.keyField, entity = spec.entity](ClientDataSet& ds) {
            ds.setValue(field, geral.Nova_Chave(entity));
        };
    }
    if (keys) {
        dataSet.setBeforePost([keys](ClientDataSet& ds) {
            // Only inserts take keys, so posting an edit makes no server call.
            if (ds.state() == ClientDataSet::State::Insert)
                keys(ds);
        });
    }
}

} // namespace tk::client
