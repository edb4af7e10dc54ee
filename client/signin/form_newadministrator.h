#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tk::client {

class TDtm_geral;

// The first-administrator dialog of a database without an administrator: name, user name and a
// masked password, none required. A run that creates the administrator signs nobody in.
class TForm_NewAdministrator : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_NewAdministrator(TDtm_geral& geral, QWidget* parent = nullptr);

    bool AdministratorCreated() const { return m_created; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SaveAdministrator();
    void FocusAdministratorName();

    TDtm_geral& m_geral;
    QLineEdit* m_name;
    QLineEdit* m_user;
    QLineEdit* m_password;
    bool m_created = false;
};

} // namespace tk::client
