#pragma once

#include "platform/ui/forms/entity.h"

namespace tk::shared {

// Registered computers as an entity: no right is checked, a deleted computer leaves its table, and
// the list and edit forms are the shared ones. The client and the server each hand their dataset.
tk::ui::Entity computerEntity(std::function<tk::dataset::ClientDataSet&()> pcs, int nameWidth);

// The host operations on the computers dataset as both programs do them, so that each main window's
// AddComputer, EditComputer and DeleteComputer is one call.

// Appends a row and shows a new TForm_CadPc on it modally.
void AddComputerTo(tk::dataset::ClientDataSet& pcs, QWidget* window);
// Shows a new TForm_CadPc on the current row modally.
void EditComputerOf(tk::dataset::ClientDataSet& pcs, QWidget* window);
// An empty list ends silently; else asks "Are you sure about to delete selected Computer?" and on
// Yes deletes the current row and applies at once. A refused delete is shown and the row comes back.
void DeleteComputerFrom(tk::dataset::ClientDataSet& pcs);

} // namespace tk::shared
