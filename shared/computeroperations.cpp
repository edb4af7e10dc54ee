/*
 * Builds the computer entity, with TForm_Search_Pcs as its list form and TForm_CadPc as its edit
 * form, and runs the generic add, edit and delete row commands on a given dataset. The rights
 * callback refuses nothing, so every command goes ahead.
 */
#include "shared/computeroperations.h"

#include "shared/form_cadpc.h"
#include "shared/form_search_pcs.h"

#include "platform/ui/forms/rowcommands.h"

namespace tk::shared {

using tk::dataset::ClientDataSet;

namespace {

// Computers are nobody's right to refuse.
void noRight(const QString&) { }

tk::ui::Entity entityOn(ClientDataSet& pcs)
{
    // The getter captures pcs by reference, so the entity is usable only while the caller's
    // dataset lives; these commands always use the server's name width.
    return computerEntity([&pcs]() -> ClientDataSet& { return pcs; }, TForm_Search_Pcs::kServerNameWidth);
}

} // namespace

tk::ui::Entity computerEntity(std::function<ClientDataSet&()> pcs, int nameWidth)
{
    tk::ui::Entity e;
    e.name = QStringLiteral("Computer");
    e.dataSet = std::move(pcs);
    e.deleteKind = tk::ui::DeleteKind::Hard;
    e.deleteQuestion = QStringLiteral("Are you sure about to delete selected Computer?");
    e.listForm = [nameWidth](ClientDataSet& ds, tk::ui::ListActions actions, QWidget* parent) {
        return new TForm_Search_Pcs(ds, std::move(actions), nameWidth, parent);
    };
    e.editForm = [](ClientDataSet& ds, QWidget* parent) { return new TForm_CadPc(ds, parent); };
    return e;
}

void AddComputerTo(ClientDataSet& pcs, QWidget* window) { tk::ui::addRow(entityOn(pcs), noRight, window); }

void EditComputerOf(ClientDataSet& pcs, QWidget* window) { tk::ui::editRow(entityOn(pcs), noRight, window); }

void DeleteComputerFrom(ClientDataSet& pcs) { tk::ui::deleteRow(entityOn(pcs), noRight, {}); }

} // namespace tk::shared
