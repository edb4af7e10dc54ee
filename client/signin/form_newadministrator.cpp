/*
 * Builds the first-administrator dialog and, on Ok, checks the typed texts, refuses a user name
 * already in use, registers this computer and only then stores the administrator. Each refusal
 * shows a message, moves the cursor to the first box still needing text and aborts silently, so
 * accept is never reached and the dialog stays up for another try. m_created is set only after
 * both stores have returned, and AdministratorCreated reports it to the caller.
 */
#include "client/signin/form_newadministrator.h"

#include "client/connection/dtm_geral.h"
#include "client/signin/dialogframe.h"
#include "client/signin/thiscomputer.h"

#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/silentabort.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::client {

namespace {

// Creates a line edit owned by parent, with an object name it can be found by and a cap on typed
// length, for example 250 characters for the administrator's name.
QLineEdit* textBox(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

TForm_NewAdministrator::TForm_NewAdministrator(TDtm_geral& geral, tk::dataset::ClientDataSet& cds_pcs, QWidget* parent)
    : QDialog(parent)
    , m_geral(geral)
    , m_pcs(cds_pcs)
{
    setObjectName(QStringLiteral("Form_NewAdministrator"));
    setWindowTitle(QStringLiteral("New Administrator"));

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Administrator Details"));
    auto* picture = new QLabel(page);
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(32, 32));
    // The tests find the boxes by these object names, so renaming one breaks them.
    m_name = textBox(page, "cxTextEdit1", 250);
    m_user = textBox(page, "cxTextEdit2", 50);
    m_password = textBox(page, "cxMaskEdit2", 50);
    m_password->setEchoMode(QLineEdit::Password);
    auto* fields = new QGridLayout(page);
    // The picture spans the six rows of label and box pairs in column 0, and the pairs stack in
    // column 1.
    fields->addWidget(picture, 0, 0, 6, 1, Qt::AlignTop);
    fields->addWidget(new QLabel(QStringLiteral("Name:"), page), 0, 1);
    fields->addWidget(m_name, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Username:"), page), 2, 1);
    fields->addWidget(m_user, 3, 1);
    fields->addWidget(new QLabel(QStringLiteral("Password:"), page), 4, 1);
    fields->addWidget(m_password, 5, 1);

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("TeButton1"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("TeButton2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // A silent abort inside SaveAdministrator leaves the dialog open.
    connect(ok, &QPushButton::clicked, this,
            tk::ui::guarded(
                [this] {
                    // accept runs only if SaveAdministrator returns normally; each refusal in it
                    // aborts before reaching this line.
                    SaveAdministrator();
                    accept();
                },
                "TForm_NewAdministrator.TeButton1Click"));
    // Cancel rejects without storing anything, so AdministratorCreated stays false.
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    setUpSignInDialog(*this, QSize(238, 199), true, *ok);
}

void TForm_NewAdministrator::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the cursor starts in the name box each time the dialog appears.
    FocusAdministratorName();
}

void TForm_NewAdministrator::FocusAdministratorName() { m_name->setFocus(); }

// A user name of blanks is no user name; the name may stay empty, yet comes first when it is.
void TForm_NewAdministrator::FocusFirstEmptyBox()
{
    // Checks the boxes in the dialog's order. Example: name "Ann", user name "   " and password
    // "pw" trims the user name to empty and focuses it; if all three are filled, the focus stays
    // where it was.
    for (QLineEdit* box : {m_name, m_user, m_password}) {
        const bool empty = box == m_user ? box->text().trimmed().isEmpty() : box->text().isEmpty();
        if (empty) {
            box->setFocus();
            return;
        }
    }
}

void TForm_NewAdministrator::SaveAdministrator()
{
    // As typed. The name may stay empty; a user name and a password are needed to sign in again.
    const QString name = m_name->text();
    const QString user = m_user->text();
    const QString password = m_password->text();
    // Both checks run before anything is stored, so a refusal leaves the database untouched. Only
    // the user name is trimmed: a password of one space passes.
    if (user.trimmed().isEmpty() || password.isEmpty()) {
        m_geral.TeMessage(QStringLiteral("Fill in the user name and password!"), tk::ui::MessageType::Information);
        FocusFirstEmptyBox();
        tk::ui::abortSilently();
    }
    // Reached only with both texts present. The user name and password are cleared while the name
    // is kept, so the cursor lands on the name if it is empty, or else on the user name.
    if (m_geral.Existe_Usuario(user)) {
        m_geral.TeMessage(QStringLiteral("The username already exists. Choose another!"),
                          tk::ui::MessageType::Information);
        m_user->clear();
        m_password->clear();
        FocusFirstEmptyBox();
        tk::ui::abortSilently();
    }
    // The computer first: an administrator stored on a computer that failed to join the list could sign
    // in from nowhere, and no second first-administrator run could mend it.
    RegisterThisComputer(m_geral, m_pcs);
    m_geral.Administrador_cadastrado_ok(name, user, password);
    // Set last, so a throw from either store leaves AdministratorCreated false.
    m_created = true;
}

} // namespace tk::client
