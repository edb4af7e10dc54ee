#pragma once

#include "client/forms/command.h"

#include "platform/ui/forms/editorfactory.h"

#include <QDialog>

class QBoxLayout;
class QPushButton;

namespace tk::client {

class OrderFormHost;

// A box that takes a number of hours or a quantity: at most 20 characters, as wide as twelve digits.
void makeCalculator(QWidget* box);

// What the forms of a work order, its items and their lines share: the row of a dataset they edit
// in place, Ok that saves it (a refusal is shown and the form stays open with its row) and every
// other way out (Cancel, the window's frame) cancelling the row and the changes not yet sent; Escape
// and Enter do neither. Each form frees itself when it closes.
class OrderDialog : public QDialog
{
    Q_OBJECT
public:
    OrderDialog(tk::dataset::ClientDataSet& dataSet, OrderFormHost& host, const QString& objectName,
                const QString& caption, QWidget* parent);

    tk::dataset::ClientDataSet& dataSet() const { return m_dataSet; }

protected:
    // How every form's save goes: the edit right, then the row posted and sent allowing no error; in
    // browse state with nothing pending nothing goes out.
    void saveUnderEditRight();
    // The row posted and sent allowing no error, with no check of its own.
    void PostAndApply();
    // How every form's cancel goes: the row cancelled and the changes not yet sent dropped.
    void cancelRow();

    OrderFormHost& host() const { return m_host; }
    // A code box whose search is the entity's list in pick mode (none, the button disabled, while the
    // program does not offer that list) and whose name box (nameBox) shows nameOf(code): beside the
    // code, or in a row of its own under nameCaption.
    tk::ui::FieldDescription codeField(const char* field, const char* caption, const char* objectName, EntityKind list,
                                       std::function<QString(int)> nameOf, const char* nameBox,
                                       const char* nameCaption = "") const;
    // A described field's control on the row; the label is added to the layout by the caller.
    tk::ui::Editor bind(const tk::ui::FieldDescription& description, QWidget* parent);
    // Ok and Cancel at the bottom right, named as the form names them: Ok runs save and closes the
    // form; cancel runs whenever the form closes (after a successful save it finds nothing to drop).
    QBoxLayout* okCancelButtons(const char* okName, const char* cancelName, std::function<void()> save,
                                std::function<void()> cancel);
    // Runs once, when the form is first shown.
    virtual void prepare() { }

    void showEvent(QShowEvent* event) override;

private:
    tk::dataset::ClientDataSet& m_dataSet;
    OrderFormHost& m_host;
    bool m_prepared = false;
};

} // namespace tk::client
