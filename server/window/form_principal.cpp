/*
 * Builds the server's main window, wires the data module's repair callbacks to the progress window
 * and to warning boxes, and turns each menu entry into a guarded command. Backup and restore run
 * through refusable, which turns a maintenance or archive refusal into a warning followed by a
 * silent abort. Closing asks first when the live-client counter reports any client, and emits
 * serverClosed once the close is accepted. The destructor clears the callbacks, because the data
 * module is held by reference and can outlive the window.
 */
#include "server/window/form_principal.h"

#include "server/general/dtm_geral.h"
#include "server/general/maintenanceerror.h"
#include "server/settings/unt_lib.h"
#include "server/window/fileiconsbyname.h"
#include "server/window/form_backupset.h"
#include "server/window/form_chekdb.h"
#include "server/window/form_progress.h"
#include "shared/computeroperations.h"
#include "shared/form_search_pcs.h"
#include "shared/form_sobre.h"

#include "platform/archive/archiveerror.h"
#include "platform/shell/programversion.h"
#include "platform/ui/brandpicture.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/rotatedlabel.h"
#include "platform/ui/silentabort.h"
#include "platform/ui/traywindow.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace tk::server {

namespace {

// Makes one of the two blue, bold, 19-pixel rotated labels of the side stripe.
tk::ui::RotatedLabel* stripeLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new tk::ui::RotatedLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setPixelSize(19);
    font.setBold(true);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(colours);
    return label;
}

// Runs a backup or restore; a refusal that changed nothing is shown as a warning, not as a crash.
template<typename Command>
void refusable(Command&& command)
{
    QString refusal;
    try {
        // On success the return skips both the warning and the abort.
        command();
        return;
    } catch (const MaintenanceError& e) {
        refusal = QString::fromUtf8(e.what());
    } catch (const tk::archive::ArchiveError& e) {
        refusal = e.message();
    }
    // Only these two exception types become warnings; any other exception leaves refusable for the
    // caller's guard.
    tk::ui::showMessage(refusal, tk::ui::MessageType::Warning);
    // The command then ends by the silent abort rather than by a normal return, after the warning
    // has been shown.
    tk::ui::abortSilently();
}

} // namespace

TForm_principal::TForm_principal(Tdtm_geral& dtm, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_dtm(dtm)
{
    setObjectName(QStringLiteral("Form_principal"));
    setWindowTitle(QStringLiteral("Taskarion Server"));
    setCentralWidget(buildContent());
    buildMenus();
    // SetFixedSize holds the window at the size of its content, so the operator cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The progress window is created once here and reused by every check dialog; as a child it is
    // deleted with this window.
    m_progress = new TForm_progress(this);
    // The lambda captures the progress window's pointer rather than this, so it reaches the bar
    // directly.
    m_dtm.OnRepairProgress = [progress = m_progress](int percent) { progress->setPosition(percent); };
    m_dtm.OnTableDamaged = [](const QString& warning) { tk::ui::showMessage(warning, tk::ui::MessageType::Warning); };
    m_dtm.OnRowsLost = [](const QString& table, qint64 rows) {
        tk::ui::showMessage(LostRowsNotice(table, rows), tk::ui::MessageType::Warning);
    };
    m_tray = new tk::ui::TrayMinimizer(this);
    m_tray->setMinimizeGoesToTray(true);
}

// The callbacks reach m_progress, a child destroyed with this window, so they are cleared before
// the data module could call them again.
TForm_principal::~TForm_principal()
{
    m_dtm.OnRepairProgress = nullptr;
    m_dtm.OnTableDamaged = nullptr;
    m_dtm.OnRowsLost = nullptr;
}

QWidget* TForm_principal::buildContent()
{
    auto* content = new QWidget(this);
    // 276 by 160: the 57-pixel stripe on the left, and the 203 by 120 picture with the client
    // count below it on the right.
    content->setFixedSize(276, 160);
    auto* stripe = new QWidget(content);
    stripe->setObjectName(QStringLiteral("Panel1"));
    stripe->setFixedWidth(57);
    auto* stripeLayout = new QHBoxLayout(stripe);
    stripeLayout->setContentsMargins(4, 8, 4, 8);
    stripeLayout->setSpacing(0);
    stripeLayout->addWidget(stripeLabel(QStringLiteral("Taskarion"), "Label1", stripe), 0, Qt::AlignBottom);
    stripeLayout->addWidget(stripeLabel(QStringLiteral("Server"), "Label2", stripe), 0, Qt::AlignBottom);

    auto* picture = new QLabel(content);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(tk::ui::brandPicture(QSize(203, 120), QStringLiteral("Taskarion Server")));
    m_clients = new QLabel(content);
    m_clients->setObjectName(QStringLiteral("lbl_clients"));
    // The label shows zero until showConnectedClients is called again.
    showConnectedClients(0);

    auto* right = new QVBoxLayout;
    right->addWidget(picture, 0, Qt::AlignRight | Qt::AlignTop);
    right->addWidget(m_clients);
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(stripe);
    layout->addLayout(right);
    return content;
}

void TForm_principal::buildMenus()
{
    QMenu* maintenance = menuBar()->addMenu(QStringLiteral("Maintenance"));
    maintenance->setObjectName(QStringLiteral("Maintenance1"));
    maintenance->addAction(QStringLiteral("Chech and Repair Database"), this,
                           tk::ui::guarded(this, &TForm_principal::ShowCheckDatabase, "TForm_principal.CheckDatabase"));
    maintenance->addAction(
        QStringLiteral("Backup Settings"), this,
        tk::ui::guarded(this, &TForm_principal::ShowBackupSettings, "TForm_principal.BackupSettings"));
    maintenance->addAction(QStringLiteral("Backup Now"), this,
                           tk::ui::guarded(this, &TForm_principal::BackupNow, "TForm_principal.BackupNow"));
    maintenance->addAction(
        QStringLiteral("&Restore Database"), this,
        tk::ui::guarded(this, &TForm_principal::Choose_And_Restore, "TForm_principal.RestoreDatabase"));
    maintenance->addSeparator();

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(
        QStringLiteral("Registered Computers"), this,
        tk::ui::guarded(this, &TForm_principal::ShowRegisteredComputers, "TForm_principal.RegisteredComputers"));
    help->addSeparator();
    help->addAction(QStringLiteral("&About"), this,
                    tk::ui::guarded(this, &TForm_principal::ShowAbout, "TForm_principal.About"));
}

// An empty function means closeEvent never asks.
void TForm_principal::setLiveClients(std::function<int()> count) { m_liveClients = std::move(count); }

void TForm_principal::showConnectedClients(int count)
{
    m_clients->setText(QStringLiteral("Connected clients: %1").arg(count));
}

void TForm_principal::minimizeToTray() { m_tray->minimizeToTray(); }

void TForm_principal::restoreFromTray() { m_tray->restore(); }

void TForm_principal::ShowRegisteredComputers()
{
    tk::shared::TForm_Search_Pcs form(*this, this);
    form.SearchMode = 2;
    // Browse mode picks nothing, so there is nothing to read back.
    tk::ui::runModal(form);
}

void TForm_principal::ShowAbout()
{
    auto* about = new tk::shared::TForm_Sobre(QStringLiteral("Taskarion Server"), tk::shell::programVersion(), this);
    tk::ui::runModal(*about);
}

void TForm_principal::ShowCheckDatabase()
{
    // The dialog frees itself on close through WA_DeleteOnClose, so it is created with new and
    // never deleted here.
    auto* form = new TForm_chekdb(m_dtm, *m_progress, this);
    tk::ui::runModal(*form);
}

void TForm_principal::ShowBackupSettings()
{
    // This dialog also frees itself on close; its Ok stores the folder before it goes.
    auto* form = new TForm_backupset(this);
    tk::ui::runModal(*form);
}

void TForm_principal::BackupNow()
{
    // A refused backup shows its reason and ends silently; a successful one returns with no
    // message.
    refusable([this] { m_dtm.Backup_Database(); });
}

void TForm_principal::Choose_And_Restore()
{
    // Starts in the stored backup folder and lists only zip files.
    QFileDialog dialog(this, QStringLiteral("Restore Database"), Read_Backup_Path(),
                       QStringLiteral("Zip File (*.zip)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The operator may browse the data folder: its live database is never opened to draw its icon.
    FileIconsByName icons;
    dialog.setIconProvider(&icons);
    // Cancelling the file dialog returns normally, while answering No to the question below aborts
    // silently.
    if (tk::ui::runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    if (tk::ui::showMessage(QStringLiteral("Are you sure to restore database ?"), tk::ui::MessageType::Warning,
                            tk::ui::MessageButtons::YesNo)
        != tk::ui::MessageResult::Yes)
        tk::ui::abortSilently();
    // file is captured by reference, which holds because the lambda runs at once inside refusable,
    // while file is still in scope.
    refusable([&] { m_dtm.Restore_Database(file); });
}

// Every ComputersHost operation works on the data module's cds_pcs; the window keeps no data set
// of its own.
tk::dataset::ClientDataSet& TForm_principal::ComputersDataSet() { return m_dtm.cds_pcs; }

void TForm_principal::AddComputer() { tk::shared::AddComputerTo(m_dtm.cds_pcs, this); }

void TForm_principal::EditComputer() { tk::shared::EditComputerOf(m_dtm.cds_pcs, this); }

void TForm_principal::DeleteComputer() { tk::shared::DeleteComputerFrom(m_dtm.cds_pcs); }

void TForm_principal::closeEvent(QCloseEvent* event)
{
    // The count is taken once, before any box is shown, so a client that disconnects while the
    // question is up does not withdraw it.
    const bool ask = m_liveClients && m_liveClients() > 0;
    bool close = true;
    // close starts true, so a guarded failure before the assignment lets the close go ahead.
    tk::ui::runGuarded(
        [&] {
            // With no live clients the box is never shown; with any, only Yes closes.
            close = !ask
                || tk::ui::showMessage(
                       QStringLiteral("Clients are still connected to this server, and closing it ends "
                                      "their work.\n\nAre you sure you want to close Taskarion Server?"),
                       tk::ui::MessageType::Warning, tk::ui::MessageButtons::YesNo)
                    == tk::ui::MessageResult::Yes;
        },
        QStringLiteral("TForm_principal.FormClose"));
    if (!close) {
        // Ignoring the event keeps the window open, and serverClosed is not emitted.
        event->ignore();
        return;
    }
    event->accept();
    // Emitted only after accept, so listeners hear only of closes that go ahead.
    emit serverClosed();
}

} // namespace tk::server
