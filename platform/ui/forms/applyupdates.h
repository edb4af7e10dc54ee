#pragma once

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::ui {

// Sends the dataset's pending changes in a batch that tolerates no error. When the other side
// refuses them, its message is shown in a warning box and the handler ends silently; the changes
// stay pending, so the form that sent them can stay open with its row.
void applyOrAbort(tk::dataset::ClientDataSet& dataSet);

// Posts a row being inserted or edited, then sends whatever is pending as applyOrAbort does.
void postAndApply(tk::dataset::ClientDataSet& dataSet);

// Cancels a row being inserted or edited and discards every change not yet sent.
void cancelPending(tk::dataset::ClientDataSet& dataSet);

bool isEditing(const tk::dataset::ClientDataSet& dataSet);

} // namespace tk::ui
