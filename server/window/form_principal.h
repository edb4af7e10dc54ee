#pragma once

#include "shared/computershost.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QMenu;

namespace tk::ui {
class TrayMinimizer;
}

namespace tk::server {

class Tdtm_geral;
class TForm_progress;

// The server's only main window: it sits in the notification area, carries the maintenance and help
// menus, and is the host of the registered-computers forms over the general data module's cds_pcs.
class TForm_principal : public QMainWindow, public tk::shared::ComputersHost
{
    Q_OBJECT
public:
    explicit TForm_principal(Tdtm_geral& dtm, QWidget* parent = nullptr);
    ~TForm_principal() override;

    // How many client objects are alive; closing the window while there are any asks first.
    void setLiveClients(std::function<int()> count);
    // Shows the count of connected clients in the window.
    void showConnectedClients(int count);

    void minimizeToTray();
    void restoreFromTray();
    tk::ui::TrayMinimizer& tray() const { return *m_tray; }
    TForm_progress& Form_progress() const { return *m_progress; }

    void ShowRegisteredComputers();
    void ShowAbout();

    // The maintenance commands. A backup or restore that is refused before it changes anything says
    // why in a warning and ends quietly.
    void ShowCheckDatabase();
    void ShowBackupSettings();
    void BackupNow();
    // Lets the operator pick an archive, starting in the backup folder, asks, then restores it.
    void Choose_And_Restore();

    // tk::shared::ComputersHost
    tk::dataset::ClientDataSet& ComputersDataSet() override;
    QWidget* HostWindow() override { return this; }
    void AddComputer() override;
    void EditComputer() override;
    void DeleteComputer() override;

signals:
    // The window was closed for good: the program ends.
    void serverClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildContent();
    void buildMenus();

    Tdtm_geral& m_dtm;
    std::function<int()> m_liveClients;
    tk::ui::TrayMinimizer* m_tray;
    TForm_progress* m_progress;
    QLabel* m_clients = nullptr;
};

} // namespace tk::server
