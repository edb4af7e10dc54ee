#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tk::client {

class TDtm_geral;
class SignInHost;

// The sign-in dialog: a user name and a masked password, checked by the server; then this computer
// must be registered. A successful sign-in sets the current user, once, and shows the user's name on
// the main window.
class TForm_login : public QDialog
{
    Q_OBJECT
public:
    TForm_login(TDtm_geral& geral, SignInHost& host, QWidget* parent = nullptr);

    bool SignedIn() const { return m_signedIn; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CheckLogin();
    void FocusUserName();
    // The computer is not registered: say so, offer the help, end the run.
    void RefuseComputer(const QString& computer);

    TDtm_geral& m_geral;
    SignInHost& m_host;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QPushButton* m_ok;
    bool m_signedIn = false;
};

// Shows the sign-in dialog and returns whether a user signed in.
bool ShowLogin(TDtm_geral& geral, SignInHost& host);

} // namespace tk::client
