#pragma once

#include "platform/ui/forms/editorfactory.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <functional>

class QHBoxLayout;
class QPushButton;

namespace tk::ui {

// What an edit form is: its names, its one tab of fields, and the checks of its own. A form
// describes itself and hands the description to EditForm:
//   EditFormDescription computer{"Form_CadPc", "Computer", "Information", {303, 192},
//                                {{"C_NomePc", "Computer Name:", EditorKind::Line, 249, "DBEdit1"}}};
//   new EditForm(pcs, computer, window);   // frees itself when closed; show it with runModal
// A detail form (an item of a work order) names its master: Ok saves the master first. A form
// without a tab caption carries its fields directly, without a tab.
struct EditFormDescription
{
    QString objectName{};
    QString caption{};
    QString tabCaption{};
    QSize size{}; // the client area; the form grows only where its contents need more
    QList<FieldDescription> fields{};
    tk::dataset::ClientDataSet* master = nullptr;
    // Run by Ok before anything is saved; each may refuse by throwing (a message, then a silent
    // abort) and the form stays open with its row.
    std::function<void()> validate{};
    std::function<void()> beforeSave{};
    // Every way out but a saving Ok ends here; unset, it cancels the row and drops every change not
    // sent (cancelPending).
    std::function<void(tk::dataset::ClientDataSet&)> discard{};
    bool resizable = false;
    // The class the form is known by (TForm_cadcli).
    QString className{};

    // Where an exception that escapes one of the form's handlers is said to come from.
    QString place() const { return className.isEmpty() ? objectName : className; }
};

// An edit form on the current row of a dataset (appended or existing) built from a description.
// Ok: validate, beforeSave, the master's row saved and sent when it is being edited, then the row
// posted and sent allowing no error; a refusal is shown and the form stays open. Every other way
// out (Cancel, Escape, the window's frame) cancels the row and the changes not sent. Enter in a box
// saves nothing.
// The fields stand each under its label, top to bottom, in as many columns as the form's size needs;
// what a form adds below them (page()) is in place when it is first shown.
class EditForm : public QDialog
{
    Q_OBJECT
public:
    EditForm(tk::dataset::ClientDataSet& dataSet, EditFormDescription description, QWidget* parent = nullptr);

    tk::dataset::ClientDataSet& dataSet() const { return m_dataSet; }
    // The control of a described field; null when the form has none.
    QWidget* editorOf(const QString& field) const;
    tk::dataset::FieldBinding* bindingOf(const QString& field) const;
    // The tab's page (the form's own area when it has no tab), for a form that adds controls of its own below the
    // described ones.
    QWidget* page() const { return m_page; }

    void Save();
    void CancelPendingEdit();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const Editor* find(const QString& field) const;
    void arrangeFields();

    tk::dataset::ClientDataSet& m_dataSet;
    EditFormDescription m_description;
    QWidget* m_page;
    QList<Editor> m_editors;
    QHBoxLayout* m_columns;
    bool m_arranged = false;
};

} // namespace tk::ui
