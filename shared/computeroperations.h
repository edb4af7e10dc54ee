#pragma once

class QWidget;

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::shared {

// The host operations on the computers dataset as both programs do them, so that each main window's
// AddComputer, EditComputer and DeleteComputer is one call.

// Appends a row and shows a new TForm_CadPc on it modally.
void AddComputerTo(tk::dataset::ClientDataSet& pcs, QWidget* window);
// Shows a new TForm_CadPc on the current row modally.
void EditComputerOf(tk::dataset::ClientDataSet& pcs, QWidget* window);
// An empty list ends silently; else asks "Are you sure about to delete selected Computer?" and on
// Yes deletes the current row and applies at once. A refused delete is shown and the row comes back.
void DeleteComputerFrom(tk::dataset::ClientDataSet& pcs);

// Applies the dataset's pending changes allowing no error. When the other side refuses them, its
// message is shown and the handler ends silently; the changes stay pending.
void ApplyOrAbort(tk::dataset::ClientDataSet& pcs);

} // namespace tk::shared
