/*
 * Builds the main window: File, Tools, Reports and Help menus, a toolbar of work-order commands,
 * the order grid with its print and supply buttons, and the status panels. Each of these is wired
 * to the window's Commands object or its own slots through guarded handlers. Entity menu entries
 * come from the command rows and are enabled only when their list is offered. F2, F3, F5, F9 and
 * Delete reach toolbar buttons by object name, so a renamed button loses its key. Each show the
 * program itself makes applies the list right, counts the orders, shows the computer name, applies
 * menu permissions and starts an update check.
 */
#include "client/mainwindow/form_principal.h"

#include "client/connection/dtm_geral.h"
#include "client/connection/unt_lib.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/forms/pictures.h"
#include "client/help/helpfile.h"
#include "client/mainwindow/orderlist.h"
#include "client/mainwindow/statuspanels.h"
#include "client/update/atualizar.h"
#include "platform/ui/keypreview.h"

#include "platform/remoting/remoteerror.h"
#include "platform/remoting/socketconnection.h"
#include "platform/shell/programversion.h"
#include "platform/shell/shell.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/placement.h"
#include "platform/ui/traywindow.h"
#include "shared/form_sobre.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tk::client {

using tk::ui::guarded;

namespace {

// Kept on screens under 1024 wide; AdaptToScreenWidth replaces it on wider ones.
constexpr QSize kDesignSize(688, 496);

// The window's keys: each clicks its toolbar button, so it does exactly what the button does.
struct KeyButton
{
    int key;
    const char* button;
};
// Button names must match those buildToolBar gives; toolButton finds a missing one as null, and
// its key then does nothing.
constexpr KeyButton kKeys[] = {
    {Qt::Key_F5, "TeButton5"}, {Qt::Key_F9, "TeButton3"},     {Qt::Key_F2, "TeButton1"},
    {Qt::Key_F3, "TeButton2"}, {Qt::Key_Delete, "TeButton6"},
};

} // namespace

// m_commands is made in the initialiser list because buildMenus, buildToolBar and buildList all go
// through commands().
TForm_Principal::TForm_Principal(TDtm_geral& geral, TDtm_Taskarions& taskarions, Tdtm_Clientes& clientes,
                                 int screenWidth, QWidget* parent, const EntityTable& entities)
    : QMainWindow(parent)
    , m_geral(geral)
    , m_taskarions(taskarions)
    , m_commands(std::make_unique<Commands>(*this, geral, taskarions, clientes, entities))
{
    setObjectName(QStringLiteral("Form_Principal"));
    setWindowTitle(QStringLiteral("Taskarion"));
    buildMenus();
    buildToolBar();
    setCentralWidget(buildList());
    // After buildList, so the panels go on the status bar below the grid.
    m_panels = new StatusPanels(*statusBar());
    statusBar()->setSizeGripEnabled(false);
    addTrayButton();
    new tk::ui::KeyPreview(*this, [this](const QKeyEvent& key) {
        FormKeyDown(key);
        return false; // the focused control gets the key as well
    });
    // The count panel is rewritten each time the order data module reports its orders applied.
    connect(&taskarions, &TDtm_Taskarions::ordersApplied, this, guarded(this, &TForm_Principal::ShowOrderCount));

    resize(kDesignSize);
    // A negative width asks the primary screen; with no screen it becomes 0, which keeps the
    // design size.
    if (screenWidth < 0)
        screenWidth = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 0;
    AdaptToScreenWidth(screenWidth);
    // After the size is final, so centring uses the size the window ends up with.
    tk::ui::centreOnScreen(*this);
}

TForm_Principal::~TForm_Principal() = default;

// The object name lets the action be found by name; the slot is moved into a guarded handler.
QAction* TForm_Principal::addAction(QMenu& menu, const QString& caption, const char* name, std::function<void()> slot)
{
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, guarded(std::move(slot)));
    return action;
}

// Adds separatorsBefore separators first, then one action for the row's list command.
void TForm_Principal::addEntityEntry(QMenu& menu, const EntityRow& row)
{
    for (int i = 0; i < row.menu.separatorsBefore; ++i)
        menu.addSeparator();
    const Command list{row.kind, Action::List};
    QAction* action = menu.addAction(QString::fromUtf8(row.menu.caption));
    action->setObjectName(QString::fromLatin1(row.menu.objectName));
    // A list whose form this program does not have is shown but not offered.
    action->setEnabled(commands().isOffered(list));
    // The guard is labelled with "TForm_Principal." and the command's name.
    connect(action, &QAction::triggered, this,
            tk::ui::guardedAt([this, list] { commands().run(list); },
                              QStringLiteral("TForm_Principal.") + commands().nameOf(list)));
}

// File holds the rows marked File in table order, then Exit; rows marked Help sit between Help and
// About.
void TForm_Principal::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    for (const EntityRow& row : commands().rows()) {
        if (row.menu.menu == MenuEntry::File)
            addEntityEntry(*file, row);
    }
    file->addSeparator();
    QAction* exit = file->addAction(Pictures::exit(), QStringLiteral("&Exit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, guarded([this] { close(); }));

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    QAction* connection = tools->addAction(Pictures::connection(), QStringLiteral("&Set server connection"));
    connection->setObjectName(QStringLiteral("mnuServerConnection"));
    connect(connection, &QAction::triggered, this, guarded(this, &TForm_Principal::RunConnectionTool));

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    ReportCommands& report = commands().reports();
    addAction(*reports, QStringLiteral("&Taskarions"), "mnuReportOrders", [&report] { report.ShowOrderReport(); });
    addAction(*reports, QStringLiteral("&Supply Management"), "mnuReportSupply",
              [&report] { report.ShowSupplyReport(); });
    addAction(*reports, QStringLiteral("&Clients"), "mnuReportClients", [&report] { report.ShowClientReport(); });
    reports->addSeparator();
    addAction(*reports, QStringLiteral("Print Select Taskarion"), "mnuPrintOrder",
              [&report] { report.PrintCurrentOrder(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    QAction* helpFile = help->addAction(Pictures::help(), QStringLiteral("Help"));
    helpFile->setObjectName(QStringLiteral("mnuHelp"));
    connect(helpFile, &QAction::triggered, this, guarded(this, &TForm_Principal::OpenHelpFile));
    for (const EntityRow& row : commands().rows()) {
        if (row.menu.menu == MenuEntry::Help)
            addEntityEntry(*help, row);
    }
    help->addSeparator();
    QAction* about = help->addAction(Pictures::about(), QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, guarded(this, &TForm_Principal::ShowAbout));
}

// m_tray is kept so the button's handler can reach it after this function returns.
void TForm_Principal::addTrayButton()
{
    // The frame draws no such button, so it sits at the end of the menu bar.
    m_tray = new tk::ui::TrayMinimizer(this);
    auto* button = new QToolButton(menuBar());
    button->setObjectName(QStringLiteral("btnMinimizeToTray"));
    button->setIcon(Pictures::minimizeToTray());
    button->setToolTip(QStringLiteral("Minimize to the notification area"));
    button->setAutoRaise(true);
    // Without focus the button leaves the keyboard with the grid.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, guarded([this] { m_tray->minimizeToTray(); }));
    menuBar()->setCornerWidget(button, Qt::TopRightCorner);
}

// Only New and Edit are enabled by isOffered; Delete, Search, Refresh and Exit always start
// enabled.
void TForm_Principal::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("TeToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, bar);
    // offered defaults to true; slot is any callable, wrapped by guarded before it is connected.
    auto add = [&](const char* name, const QString& caption, const QIcon& icon, auto slot, bool offered = true) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // The list keeps the keyboard: each of these commands has its key there.
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled(offered);
        connect(button, &QToolButton::clicked, this, guarded(slot));
        bar->addWidget(button);
    };
    Commands& c = commands();
    add(
        "TeButton1", QStringLiteral("&New Taskarion -F2"), Pictures::newOrder(), [&c] { c.Add(EntityKind::Order); },
        c.isOffered({EntityKind::Order, Action::Add}));
    add(
        "TeButton2", QStringLiteral("&Edit Taskarion - F3"), Pictures::editOrder(), [&c] { c.Edit(EntityKind::Order); },
        c.isOffered({EntityKind::Order, Action::Edit}));
    add("TeButton6", QStringLiteral("&Delete Taskarion - Del"), Pictures::deleteOrder(),
        [&c] { c.Delete(EntityKind::Order); });
    add("TeButton3", QStringLiteral("&Search Taskarions - F9"), Pictures::search(), [&c] { c.ShowOrderSearch(); });
    // Goes through RefreshOrders, so a closed order list is left as it is.
    add("TeButton5", QStringLiteral("Refresh all data - F5"), Pictures::refresh(), [this] { RefreshOrders(); });
    add("TeButton4", QStringLiteral("&Exit"), Pictures::exit(), [this] { close(); });
}

// Lays out the title band, the order grid over Cds_Taskarions, and the row of print and supply
// buttons.
QWidget* TForm_Principal::buildList()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    auto* band = new QFrame(page);
    band->setObjectName(QStringLiteral("Shape1"));
    band->setFrameShape(QFrame::Box);
    band->setAutoFillBackground(true);
    band->setBackgroundRole(QPalette::ToolTipBase);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(8, 2, 8, 2);
    auto* icon = new QLabel(band);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(Pictures::band().pixmap(32, 32));
    auto* title = new QLabel(QStringLiteral("Taskarions List"), band);
    title->setObjectName(QStringLiteral("fcLabel1"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    title->setFont(titleFont);
    bandLayout->addWidget(icon);
    bandLayout->addWidget(title, 1);
    layout->addWidget(band);

    m_grid = new tk::ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    // The grid shows the data module's own order data set, so refilter and RefreshOrders change
    // what it shows.
    m_grid->setDataSet(&m_taskarions.Cds_Taskarions(), orderListColumns(m_taskarions));
    m_grid->setIncrementalSearch(true);
    // The server sends the list ordered by its number, so the sorted list still comes in packets.
    m_grid->setPresortedColumn(0);
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(0, Qt::AscendingOrder);
    // The four keys with toolbar buttons; Delete is not among them.
    m_grid->setPassThroughKeys({Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F9});
    // Activating a row clicks the Edit button, so it does what Edit does, and nothing while that
    // button is disabled.
    connect(m_grid, &tk::ui::DataGrid::rowActivated, this, guarded([this] {
                if (QAbstractButton* edit = toolButton("TeButton2"))
                    edit->click();
            }));
    layout->addWidget(m_grid, 1);

    auto* popup = new QMenu(m_grid);
    popup->setObjectName(QStringLiteral("TePopupMenu_Grid"));
    Commands& c = commands();
    addAction(*popup, QStringLiteral("Print Taskarion"), "CustomItem15", [&c] { c.reports().PrintCurrentOrder(); });
    addAction(*popup, QStringLiteral("Print Grid"), "CustomItem18", [this, &c] { c.ExportGrid(*m_grid); });
    // The popup offers the same print as the Print Taskarion button, plus export of this grid.
    m_grid->setPopupMenu(popup);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        return b;
    };
    QPushButton* printOrder = button("TeButton7", QStringLiteral("Print Taskarion"), {});
    connect(printOrder, &QPushButton::clicked, this, guarded([&c] { c.reports().PrintCurrentOrder(); }));
    buttons->addWidget(printOrder);
    buttons->addStretch();
    QPushButton* updateSupply =
        button("TeButton8", QStringLiteral("&Update Supply"),
               QStringLiteral("Using it the parts supply will be updated for current Taskarion. "
                              "Use it when\nTaskarion is concluded.\n "));
    QPushButton* supplyUpdates = button("TeButton9", QStringLiteral("View and Undo Update Supply"),
                                        QStringLiteral("Use it to undo a supply update."));
    buttons->addWidget(updateSupply);
    buttons->addWidget(supplyUpdates);
    connect(updateSupply, &QPushButton::clicked, this, guarded([&c] { c.UpdateSupply(); }));
    connect(supplyUpdates, &QPushButton::clicked, this, guarded([&c] { c.ShowSupplyUpdates(); }));
    layout->addLayout(buttons);
    return page;
}

// For example, a screen 1023 wide keeps 688 by 496; one 1280 wide gets 950 wide and 710 high.
void TForm_Principal::AdaptToScreenWidth(int screenWidth)
{
    if (screenWidth < 1024)
        return;
    // The height limit is below the height asked for, as it always was: the window ends up 710 high.
    setMaximumSize(950, 710);
    resize(950, 720);
}

void TForm_Principal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The grid takes focus so the keys and incremental search go to it from the start.
    m_grid->setFocus();
    // Each time the window is shown: at start and back from the notification area, not when the
    // desktop merely restores it from its minimised state.
    if (!event->spontaneous())
        tk::ui::runGuarded([this] { PrepareMainWindow(); }, QStringLiteral("TForm_Principal.FormShow"));
}

// Only a change to active moves focus back; losing activation leaves focus alone.
void TForm_Principal::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Back from a form or a question, Enter opens the current order and typing searches the list again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_grid->setFocus(Qt::ActiveWindowFocusReason);
}

// ShowOrderCount writes nothing while the order data set is closed.
void TForm_Principal::PrepareMainWindow()
{
    ApplyListRight();
    ShowOrderCount();
    ShowComputerName();
    ApplyMenuPermissions();
    StartUpdateCheck();
}

// The first key in kKeys that matches wins; clicking a disabled button does nothing, so a withheld
// command stays withheld from its key.
void TForm_Principal::FormKeyDown(const QKeyEvent& key)
{
    for (const KeyButton& k : kKeys) {
        if (key.key() == k.key) {
            if (QAbstractButton* button = toolButton(k.button))
                button->click();
            return;
        }
    }
}

// findChild searches all descendants, toolbar included, and returns null when no button has that
// name.
QAbstractButton* TForm_Principal::toolButton(const char* name) const
{
    return findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// Panel 0 holds the count; it keeps its last text while the orders are closed.
void TForm_Principal::ShowOrderCount()
{
    auto& orders = m_taskarions.Cds_Taskarions();
    if (!orders.isActive())
        return;
    // The whole selection, not only the rows fetched so far.
    m_panels->setText(0, QStringLiteral("Total Taskarions: %1").arg(orders.selectionCount()));
}

void TForm_Principal::ShowCurrentUser()
{
    // Panel 1 holds the name of the signed-in user.
    m_panels->setText(1, QStringLiteral("User: ") + m_geral.Nome_Usuario(m_geral.CurrentUserCode()));
}

void TForm_Principal::ShowComputerName()
{
    // Panel 3 holds the name of this computer.
    m_panels->setText(3, QStringLiteral("Computer Name: ") + tk::shell::shell().computerName());
}

void TForm_Principal::RunConnectionTool() { m_geral.RunConnectionTool(); }

void TForm_Principal::OpenHelpFile() { OpenHelpFileIn(ReadInstallFolder()); }

// The about form is shown modally with the window as its parent.
void TForm_Principal::ShowAbout()
{
    auto* about = new tk::shared::TForm_Sobre(QStringLiteral("Taskarion"), tk::shell::programVersion(), this);
    tk::ui::runModal(*about);
}

void TForm_Principal::StartUpdateCheck()
{
    // One check at a time: a window shown again while its last check still runs leaves that one be.
    if (m_updateCheck && !m_updateCheck->isFinished())
        return;
    // Replacing the pointer destroys the earlier check, which by now has finished.
    m_updateCheck = std::make_unique<TAtualizar>(defaultUpdateCheckSetup());
    m_updateCheck->start();
}

// Does nothing while the orders are closed; a remote error is rethrown unless the socket is still
// connected and ApplyListRight returns false.
void TForm_Principal::RefreshOrders()
{
    auto& orders = m_taskarions.Cds_Taskarions();
    if (!orders.isActive())
        return;
    try {
        orders.refresh();
    } catch (const tk::remoting::RemoteError&) {
        // The refresh found the server restarted, and whoever signed in again may not view the list:
        // it closes without a word, as it does at start.
        if (!m_geral.sck_taskarion().isConnected() || ApplyListRight())
            throw;
    }
}

} // namespace tk::client
