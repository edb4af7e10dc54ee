/*
 * Ends an edit on a ClientDataSet: a row still in Insert or Edit state is posted or cancelled,
 * then pending changes are sent or discarded.
 */
#include "platform/ui/forms/applyupdates.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/silentabort.h"

namespace tk::ui {

using tk::dataset::ClientDataSet;

bool isEditing(const ClientDataSet& dataSet)
{
    return dataSet.state() == ClientDataSet::State::Insert || dataSet.state() == ClientDataSet::State::Edit;
}

void applyOrAbort(ClientDataSet& dataSet)
{
    // A nonzero result is taken as a refusal; its first message is shown before the handler is
    // aborted.
    if (dataSet.applyUpdates(0) == 0)
        return;
    showMessage(dataSet.firstRefusal(), MessageType::Warning);
    abortSilently();
}

void postAndApply(ClientDataSet& dataSet)
{
    if (isEditing(dataSet))
        dataSet.post();
    // Changes a refused save left behind are sent again with the row.
    if (dataSet.changeCount() > 0)
        applyOrAbort(dataSet);
}

void cancelPending(ClientDataSet& dataSet)
{
    if (isEditing(dataSet))
        dataSet.cancel();
    if (dataSet.changeCount() > 0)
        dataSet.cancelUpdates();
}

} // namespace tk::ui
