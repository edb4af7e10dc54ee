#include "shared/computeroperations.h"

#include "shared/form_cadpc.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"

#include <memory>

namespace tk::shared {

using tk::dataset::ClientDataSet;

void AddComputerTo(ClientDataSet& pcs, QWidget* window)
{
    std::unique_ptr<TForm_CadPc> form(new TForm_CadPc(pcs, window));
    pcs.append();
    // The form frees itself when it closes.
    tk::ui::runModal(*form.release());
}

void EditComputerOf(ClientDataSet& pcs, QWidget* window)
{
    auto* form = new TForm_CadPc(pcs, window);
    tk::ui::runModal(*form);
}

void DeleteComputerFrom(ClientDataSet& pcs)
{
    if (pcs.isEmpty())
        tk::ui::abortSilently();
    if (tk::ui::showMessage(QStringLiteral("Are you sure about to delete selected Computer?"),
                            tk::ui::MessageType::Warning, tk::ui::MessageButtons::YesNo)
        != tk::ui::MessageResult::Yes)
        return;
    pcs.remove();
    try {
        ApplyOrAbort(pcs);
    } catch (...) {
        // The row stays in the table, so it stays in the list.
        pcs.cancelUpdates();
        throw;
    }
}

void ApplyOrAbort(ClientDataSet& pcs)
{
    if (pcs.applyUpdates(0) == 0)
        return;
    tk::ui::showMessage(pcs.firstRefusal(), tk::ui::MessageType::Warning);
    tk::ui::abortSilently();
}

} // namespace tk::shared
