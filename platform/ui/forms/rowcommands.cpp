/*
 * Runs the add, edit, delete and list commands of an Entity, checking rights through the caller's
 * RightDemand and opening forms through the entity's factories. It also turns descriptions into
 * those factories. A command whose form factory is empty throws logic_error before checking
 * anything else, while an empty list ends through abortSilently. Delete checks for an empty
 * dataset before the right; add and edit check the right first.
 */
#include "platform/ui/forms/rowcommands.h"

#include "platform/ui/forms/applyupdates.h"
#include "platform/ui/forms/editform.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"

#include <memory>
#include <stdexcept>

namespace tk::ui {

using tk::dataset::ClientDataSet;

namespace {

// A right left empty in EntityRights is not demanded at all, so the command proceeds without a
// check.
void demandIfNamed(const RightDemand& demand, const QString& right)
{
    if (!right.isEmpty())
        demand(right);
}

void requireForm(const Entity& entity, bool present, const char* form)
{
    // The message names the entity and the form, e.g. "clients has no edit form".
    if (!present)
        throw std::logic_error(QStringLiteral("%1 has no %2 form").arg(entity.name, QLatin1String(form)).toStdString());
}

} // namespace

void addRow(const Entity& entity, const RightDemand& demand, QWidget* window)
{
    requireForm(entity, bool(entity.editForm), "edit");
    demandIfNamed(demand, entity.rights.insert);
    ClientDataSet& ds = entity.dataSet();
    // The form is built before append, so a factory that throws leaves no appended row; the
    // unique_ptr frees the form if append throws.
    std::unique_ptr<QDialog> form(entity.editForm(ds, window));
    ds.append();
    // The form saves or cancels the row and frees itself when it closes.
    runModal(*form.release());
}

void editRow(const Entity& entity, const RightDemand& demand, QWidget* window)
{
    requireForm(entity, bool(entity.editForm), "edit");
    demandIfNamed(demand, entity.rights.edit);
    ClientDataSet& ds = entity.dataSet();
    // Only where the entity sets editStopsWhenEmpty does an empty dataset end the command
    // silently; otherwise the form opens anyway.
    if (entity.editStopsWhenEmpty && ds.isEmpty())
        abortSilently();
    // Unlike addRow there is no append: the form edits the dataset's current row.
    runModal(*entity.editForm(ds, window));
}

void deleteRow(const Entity& entity, const RightDemand& demand, const DeletionStamp& stamp)
{
    ClientDataSet& ds = entity.dataSet();
    if (ds.isEmpty())
        abortSilently();
    demandIfNamed(demand, entity.rights.remove);
    // Any answer but Yes returns normally, without an abort.
    if (showMessage(entity.deleteQuestion, MessageType::Warning, MessageButtons::YesNo) != MessageResult::Yes)
        return;
    if (entity.beforeDelete)
        entity.beforeDelete(ds);
    try {
        if (entity.deleteKind == DeleteKind::Hard) {
            ds.remove();
        } else {
            ds.edit();
            // A soft delete writes these three fixed fields, so the entity's table must carry
            // c_excluido, c_dataexcluido and c_codusuexcluido.
            ds.setValue(QStringLiteral("c_excluido"), true);
            ds.setValue(QStringLiteral("c_dataexcluido"), stamp.when);
            ds.setValue(QStringLiteral("c_codusuexcluido"), stamp.userCode);
            ds.post();
        }
        applyOrAbort(ds);
    } catch (...) {
        // The row stays in its table, so it stays in the list as it was.
        cancelPending(ds);
        throw;
    }
}

Pick showList(const Entity& entity, int mode, ListActions actions, QWidget* window)
{
    requireForm(entity, bool(entity.listForm), "list");
    // The unique_ptr frees the list after its values have been read.
    std::unique_ptr<ListForm> form(entity.listForm(entity.dataSet(), std::move(actions), window));
    form->SearchMode = mode;
    runModal(*form);
    // A form left by Close returns Picked false with whatever code and name it held, code 0 and an
    // empty name for a form that was never picked from.
    return {form->Picked, form->PickedCode, form->PickedName};
}

EditFormFactory describedEdit(EditFormDescription description)
{
    return [description = std::move(description)](ClientDataSet& ds, QWidget* parent) {
        return new EditForm(ds, description, parent);
    };
}

ListFormFactory describedList(ListFormDescription description)
{
    // ListForm takes its description by value, so each call builds its form from its own copy.
    return [description = std::move(description)](ClientDataSet& ds, ListActions actions, QWidget* parent) {
        return new ListForm(ds, description, std::move(actions), parent);
    };
}

} // namespace tk::ui
