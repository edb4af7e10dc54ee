#pragma once

#include "platform/ui/grid/datagridcolumn.h"

#include <QDialog>
#include <QSize>
#include <functional>

class QGroupBox;
class QHBoxLayout;
class QPushButton;

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::ui {

class DataGrid;
class GroupByBox;

// What a list form is: its names and captions, its grid columns and the fields Select returns. A
// list describes itself and hands the description, with its entity's commands, to ListForm:
//   ListFormDescription clients{"Form_Search_Contact", "Search Contact", "Contacts", "Contact Maintenance",
//                               "&Select Contact", {691, 505},
//                               {{GridColumn::plain("C_CodCli", "Code"), 60}, {GridColumn::plain("C_Nome", "Name"),
//                               200}}, "C_CodCli", "C_Nome"};
//   ListForm form(cds_clientes, clients, {add, edit, remove, exportGrid}, window);
//   form.SearchMode = 1; runModal(form); if (form.Picked) use(form.PickedCode, form.PickedName);
struct ListFormDescription
{
    enum class Load {
        RefreshOrOpen, // an open dataset fetches all its rows again
        OpenIfClosed // a list shown again keeps the rows fetched before
    };

    QString objectName{};
    QString caption{};
    QString tabCaption{};
    QString maintenanceCaption{};
    QString selectCaption{};
    QSize size{};
    QList<DataGridColumn> columns{};
    QString codeField{}; // what Select returns as PickedCode and PickedName
    QString nameField{};
    Load load = Load::RefreshOrOpen;
    int searchColumn = -1; // the column typing searches first; -1 the first visible one
    int sortColumn = -1; // sorted ascending by this column; -1 in the dataset's order
    // A plain list has neither pick mode, keys, double click, incremental search nor "Print Grid": its
    // buttons "&New", "&Edit", "&Delete" and "&Close" carry the object names given here, in that order.
    bool plain = false;
    QStringList plainButtonNames{};
    // A box above the grid onto which the user drags column headers to group the rows.
    bool groupByBox = false;
    // The class the form is known by (TForm_Search_Contact).
    QString className{};

    // Where an exception that escapes one of the form's handlers is said to come from.
    QString place() const { return className.isEmpty() ? objectName : className; }
};

// The commands of the list's entity; an empty one leaves its button without effect. exportGrid
// adds "Print Grid" to the grid's menu.
struct ListActions
{
    std::function<void()> add{};
    std::function<void()> edit{};
    std::function<void()> remove{};
    std::function<void(DataGrid&)> exportGrid;
};

// A list of one entity's rows over its dataset, in browse mode (SearchMode 2: Select hidden) or
// pick mode (any other). Keys act through the buttons and still reach the focused control: F6 and
// Insert add, Enter edits, Delete deletes, whatever Shift, Ctrl or Alt; Escape does not close it.
// Showing it refreshes or opens the dataset; it never closes the dataset.
class ListForm : public QDialog
{
    Q_OBJECT
public:
    ListForm(tk::dataset::ClientDataSet& dataSet, ListFormDescription description, ListActions actions,
             QWidget* parent = nullptr);
    ~ListForm() override;

    qint32 SearchMode = 0;
    bool Picked = false;
    qint32 PickedCode = 0;
    QString PickedName;

    DataGrid* grid() const { return m_grid; }
    GroupByBox* groupByBox() const { return m_groupByBox; } // null unless the description asks for it
    // The maintenance panel, for a list that adds buttons of its own beside Add, Edit and Delete.
    QGroupBox* maintenance() const { return m_maintenance; }
    // A panel of the list's own commands, placed after the maintenance panel.
    void addPanel(QWidget* panel);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    void Select();
    bool FormKeyDown(const QKeyEvent& key);

    tk::dataset::ClientDataSet& m_dataSet;
    ListFormDescription m_description;
    ListActions m_actions;
    DataGrid* m_grid;
    GroupByBox* m_groupByBox = nullptr;
    QGroupBox* m_maintenance;
    QPushButton* m_select;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QHBoxLayout* m_bottom;
};

} // namespace tk::ui
