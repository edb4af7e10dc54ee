#pragma once

#include "client/commands/commands.h"
#include "client/commands/commandshost.h"
#include "client/signin/signinhost.h"

#include <QMainWindow>
#include <memory>

class QAbstractButton;
class QAction;
class QKeyEvent;
class QMenu;

namespace tk::ui {
class DataGrid;
class TrayMinimizer;
} // namespace tk::ui

namespace tk::client {

class StatusPanels;
class TAtualizar;

// The client's main window: the work-order list with its toolbar, menus, keys and status bar. It shows
// the commands and forwards its menus, buttons and keys to them; the commands (commands()) do the work.
class TForm_Principal : public QMainWindow, public SignInHost, public CommandsHost
{
    Q_OBJECT
public:
    // screenWidth: the width the window adapts to when it is created; -1 for the primary screen's.
    // entities: the table of the entities its commands act on and its menus open.
    TForm_Principal(TDtm_geral& geral, TDtm_Taskarions& taskarions, Tdtm_Clientes& clientes, int screenWidth = -1,
                    QWidget* parent = nullptr, const EntityTable& entities = clientEntities);
    ~TForm_Principal() override;

    Commands& commands() const { return *m_commands; }

    // Below 1024 pixels of screen width the window keeps its design size; from 1024 up it grows.
    void AdaptToScreenWidth(int screenWidth);

    // Hides the menu entries and buttons whose view right the current user type lacks, and shows those
    // whose right it holds. A name it looks for that the window lacks is a fault of the program: it
    // throws std::logic_error.
    void ApplyMenuPermissions();
    // After a sign-in again, by the same user or another one: the list, closed without its view right
    // or opened with it as at start, and the menu entries and buttons follow the current user type.
    void ApplyUserRights();

    // The first-administrator run of a database without one: this computer on the registered list,
    // then the administrator; false when cancelled.
    bool CreateFirstAdministrator();

    void ShowOrderCount() override;
    void ShowCurrentUser() override;
    void ShowComputerName();
    void RunConnectionTool();
    void OpenHelpFile() override;
    void ShowAbout();
    // Fetches the list again under the selection last made; nothing when the list is closed.
    void RefreshOrders();
    // Looks for a newer version on a thread of the window's own, stopped and waited for with it.
    void StartUpdateCheck();

    // --- parts of the window, for the forms that work with it
    tk::ui::DataGrid& cxGrid1() const { return *m_grid; }
    StatusPanels& fcStatusBar1() const { return *m_panels; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* formParent() override { return this; }
    void buildMenus();
    void buildToolBar();
    QWidget* buildList();
    QAction* addAction(QMenu& menu, const QString& caption, const char* name, std::function<void()> slot);
    // The menu entry of an entity: its list to browse.
    void addEntityEntry(QMenu& menu, const EntityRow& row);
    void FormKeyDown(const QKeyEvent& key);
    // Each time the window is shown: the list's view right, the count, the computer name, the menus
    // the user's rights allow and an update check.
    void PrepareMainWindow();
    // The button that minimises the window to the notification area.
    void addTrayButton();
    // Without the list's view right the list is closed, without a word; true when the right is held.
    bool ApplyListRight();
    // A toolbar button by its name; null for one whose command this program does not have.
    QAbstractButton* toolButton(const char* name) const;

    TDtm_geral& m_geral;
    TDtm_Taskarions& m_taskarions;
    std::unique_ptr<Commands> m_commands;
    tk::ui::DataGrid* m_grid = nullptr;
    StatusPanels* m_panels = nullptr;
    tk::ui::TrayMinimizer* m_tray = nullptr;
    std::unique_ptr<TAtualizar> m_updateCheck;
};

} // namespace tk::client
