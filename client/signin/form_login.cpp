/*
 * Builds the user login dialog and checks what the user typed against the server. On Ok,
 * CheckLogin checks the user and password, then whether this computer is on the server's list.
 * Only then does it set the current user, tell the host and accept. A wrong password clears both
 * fields and stays in the dialog. An unlisted computer gets a refusal, an offer of the help file
 * and a rejected dialog. ShowLogin runs the dialog modally and reports whether sign-in finished.
 */
#include "client/signin/form_login.h"

#include "client/connection/dtm_geral.h"
#include "client/signin/dialogframe.h"
#include "client/signin/signinhost.h"

#include "shared/interface/computername.h"

#include "platform/shell/shell.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/silentabort.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace tk::client {

namespace {

// Appended to the refusal message that RefuseComputer shows.
const QString kSupportAddress = QStringLiteral("support@velmora.example");

} // namespace

TForm_login::TForm_login(TDtm_geral& geral, SignInHost& host, QWidget* parent)
    : QDialog(parent)
    , m_geral(geral)
    , m_host(host)
{
    setObjectName(QStringLiteral("Form_login"));
    setWindowTitle(QStringLiteral("User Login"));

    auto* picture = new QLabel(this);
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(32, 32));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("cxTextEdit1"));
    m_user->setMaxLength(50);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("cxMaskEdit1"));
    m_password->setMaxLength(50);
    m_password->setEchoMode(QLineEdit::Password);
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("TeButton1"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("TeButton2"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(picture, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(QStringLiteral("Username:"), this), 0, 1, 1, 2);
    layout->addWidget(m_user, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Password:"), this), 2, 1, 1, 2);
    layout->addWidget(m_password, 3, 1, 1, 2);
    layout->addWidget(m_ok, 4, 1);
    layout->addWidget(cancel, 4, 2);

    // CheckLogin runs under a guard, so the silent abort it raises after a wrong password ends the
    // click without further notice.
    connect(m_ok, &QPushButton::clicked, this,
            tk::ui::guarded(this, &TForm_login::CheckLogin, "TForm_login.TeButton1Click"));
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // No minimize button, and Enter clicks m_ok through the key preview set up there.
    setUpSignInDialog(*this, QSize(194, 130), false, *m_ok);
}

// The focus is set after the base show, so the username box has it each time the dialog appears.
void TForm_login::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FocusUserName();
}

void TForm_login::FocusUserName() { m_user->setFocus(); }

void TForm_login::CheckLogin()
{
    // As typed: the server compares both without regard to case.
    const QString user = m_user->text();
    const QString password = m_password->text();
    // On a refusal both fields are emptied and the focus returns to the username box. The abort
    // then ends the click, so the computer check and accept() are not reached.
    if (!m_geral.usuario_valido(user, password)) {
        tk::ui::showPlainMessage(QStringLiteral("Incorrect information. Try again!"));
        m_user->clear();
        m_password->clear();
        FocusUserName();
        tk::ui::abortSilently();
    }
    const QString computer = tk::shell::shell().computerName();
    // The name the shell reports is converted by registeredComputerName before the lookup, so the
    // list is searched by its registered form.
    if (!m_geral.Computador_existe_na_lista_computadores(tk::iface::registeredComputerName(computer))) {
        RefuseComputer(computer);
        return;
    }
    // The user's code is looked up by the typed name, and the user type is then taken from that
    // code.
    const int code = m_geral.CodUsu(user);
    m_geral.setCurrentUser(code, m_geral.Tipo_Usu(code));
    // Set before accept(), because ShowLogin reads it once the modal loop returns.
    m_signedIn = true;
    m_host.ShowCurrentUser();
    accept();
}

void TForm_login::RefuseComputer(const QString& computer)
{
    // Character 13 (carriage return) breaks the message into lines.
    const QChar cr(13);
    m_geral.TeMessage(QStringLiteral("This computer, ") + computer + QStringLiteral(", does not have permission to")
                          + cr + QStringLiteral("access the server. See the manual on \"Permissions ") + cr
                          + QStringLiteral("Topic\" or contacts the support at ") + kSupportAddress + u'.',
                      tk::ui::MessageType::Information);
    if (m_geral.TeMessage(QStringLiteral("Do you want see the Help now?"), tk::ui::MessageType::Information,
                          tk::ui::MessageButtons::YesNo)
        == tk::ui::MessageResult::Yes)
        m_host.OpenHelpFile();
    // Nobody signs in: the program ends without showing its main window.
    reject();
}

// Returns false for Cancel, for a refused computer, or for a dialog closed without a successful
// CheckLogin.
bool ShowLogin(TDtm_geral& geral, SignInHost& host)
{
    TForm_login dialog(geral, host);
    tk::ui::runModal(dialog);
    return dialog.SignedIn();
}

} // namespace tk::client
