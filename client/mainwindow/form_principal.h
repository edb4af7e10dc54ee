#pragma once

#include <QMainWindow>
#include <QPointer>

class QAbstractButton;
class QAction;
class QMenu;

namespace tk::ui {
class DataGrid;
}

namespace tk::client {

class StatusPanels;
class TDtm_geral;
class TDtm_Taskarions;

// The client's main window: the work-order list with its toolbar, menus, keys and status bar. It is
// the one place the client's commands go through: its menus, buttons and keys call its operations,
// and so do the other forms.
class TForm_Principal : public QMainWindow
{
    Q_OBJECT
public:
    // screenWidth: the width the window adapts to when it is created; -1 for the primary screen's.
    TForm_Principal(TDtm_geral& geral, TDtm_Taskarions& taskarions, int screenWidth = -1, QWidget* parent = nullptr);
    ~TForm_Principal() override;

    // Below 1024 pixels of screen width the window keeps its design size; from 1024 up it grows.
    void AdaptToScreenWidth(int screenWidth);

    // --- permissions: every check asks the server
    bool HasAccess(int userType, const QString& flag);
    void ShowAccessDenied();
    // "C_3" or "Access denied! Contact administrator" and a silent abort; every save below a work order.
    void RequireEditPermission();
    // Hides the menu entries and buttons whose view right the current user type lacks.
    void ApplyMenuPermissions();

    // The first-administrator dialog of a database without one; false when cancelled.
    bool CreateFirstAdministrator();

    // --- operations the other forms call
    void ShowOrderCount();
    void ShowCurrentUser();
    void ShowComputerName();
    void RunConnectionTool();
    void OpenHelpFile();
    void ShowAbout();
    // Fetches the list again under the selection last made; nothing when the list is closed.
    void RefreshOrders();
    // "Print Grid" of any grid: the grid's rows to a file the user picks (a cancel aborts silently).
    void ExportGrid(tk::ui::DataGrid& grid);
    // The wait window over this window: true shows it, false closes it; callers pair the calls.
    void ShowProcessing(bool show);

    // --- parts of the window, for the forms that work with it
    tk::ui::DataGrid& cxGrid1() const { return *m_grid; }
    StatusPanels& fcStatusBar1() const { return *m_panels; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    QWidget* buildList();
    void FormKeyDown(const class QKeyEvent& key);
    // Once, when the window is first shown: the list's view right, the count and the computer name.
    void PrepareMainWindow();
    // A toolbar button by its name; null for one whose command this program does not have.
    QAbstractButton* toolButton(const char* name) const;

    TDtm_geral& m_geral;
    TDtm_Taskarions& m_taskarions;
    tk::ui::DataGrid* m_grid = nullptr;
    StatusPanels* m_panels = nullptr;
    bool m_prepared = false;
};

} // namespace tk::client
