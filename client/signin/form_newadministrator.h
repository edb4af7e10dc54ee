#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::client {

class TDtm_geral;

// The first-administrator dialog of a database without an administrator: name, user name and a
// masked password; the name may stay empty. Ok registers this computer, then creates the
// administrator: a run that fails on the way leaves nothing that keeps it from being done again. A
// run that creates the administrator signs nobody in.
class TForm_NewAdministrator : public QDialog
{
    Q_OBJECT
public:
    // cds_pcs: the registered computers, which this computer joins.
    TForm_NewAdministrator(TDtm_geral& geral, tk::dataset::ClientDataSet& cds_pcs, QWidget* parent = nullptr);

    bool AdministratorCreated() const { return m_created; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SaveAdministrator();
    void FocusAdministratorName();
    // After a refusal: the first box, in the dialog's order, that still needs its text.
    void FocusFirstEmptyBox();

    TDtm_geral& m_geral;
    tk::dataset::ClientDataSet& m_pcs;
    QLineEdit* m_name;
    QLineEdit* m_user;
    QLineEdit* m_password;
    bool m_created = false;
};

} // namespace tk::client
