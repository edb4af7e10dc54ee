#pragma once

#include <QDialog>

class QLineEdit;

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::shared {

// The edit form of one registered computer, on the current row of the host's computers dataset
// (appended or existing). "&Ok" saves the row; every other way out cancels it and the changes not yet
// applied. It frees itself when closed; show it through tk::ui::runModal.
class TForm_CadPc : public QDialog
{
    Q_OBJECT
public:
    TForm_CadPc(tk::dataset::ClientDataSet& pcs, QWidget* parent = nullptr);

    // Posts a row being inserted or edited (the host gives a new row its code) and applies the
    // change log allowing no error; a refusal is shown and the form stays open.
    void SaveComputer();
    // Cancels a row being inserted or edited and discards the changes not applied.
    void CancelPendingEdit();

    QLineEdit* nameEdit() const { return m_name; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    tk::dataset::ClientDataSet& m_pcs;
    QLineEdit* m_name;
};

} // namespace tk::shared
