#include "client/mainwindow/form_principal.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/forms/keypreview.h"
#include "client/mainwindow/orderlist.h"
#include "client/mainwindow/pictures.h"
#include "client/mainwindow/statuspanels.h"
#include "client/startup/unt_lib.h"

#include "platform/shell/programversion.h"
#include "platform/shell/shell.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/placement.h"
#include "shared/form_sobre.h"
#include "shared/interface/rightsgroups.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tk::client {

using tk::ui::guarded;

namespace {

constexpr QSize kDesignSize(688, 496);

// The window's keys: each clicks its toolbar button, so it does exactly what the button does.
struct KeyButton
{
    int key;
    const char* button;
};
constexpr KeyButton kKeys[] = {
    {Qt::Key_F5, "TeButton5"}, {Qt::Key_F9, "TeButton3"}, {Qt::Key_F2, "TeButton1"},
    {Qt::Key_F3, "TeButton2"}, {Qt::Key_Delete, "TeButton6"},
};

} // namespace

TForm_Principal::TForm_Principal(TDtm_geral& geral, TDtm_Taskarions& taskarions, int screenWidth, QWidget* parent)
    : QMainWindow(parent)
    , m_geral(geral)
    , m_taskarions(taskarions)
{
    setObjectName(QStringLiteral("Form_Principal"));
    setWindowTitle(QStringLiteral("Taskarion"));
    buildMenus();
    buildToolBar();
    setCentralWidget(buildList());
    m_panels = new StatusPanels(*statusBar());
    statusBar()->setSizeGripEnabled(false);
    new KeyPreview(*this, [this](const QKeyEvent& key) {
        FormKeyDown(key);
        return false; // the focused control gets the key as well
    });
    connect(&taskarions, &TDtm_Taskarions::ordersApplied, this, guarded(this, &TForm_Principal::ShowOrderCount));

    resize(kDesignSize);
    if (screenWidth < 0)
        screenWidth = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 0;
    AdaptToScreenWidth(screenWidth);
    tk::ui::centreOnScreen(*this);
}

TForm_Principal::~TForm_Principal() = default;

void TForm_Principal::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = file->addAction(Pictures::exit(), QStringLiteral("&Exit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, guarded([this] { close(); }));

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    QAction* connection = tools->addAction(Pictures::connection(), QStringLiteral("&Set server connection"));
    connect(connection, &QAction::triggered, this, guarded(this, &TForm_Principal::RunConnectionTool));

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    QAction* helpFile = help->addAction(Pictures::help(), QStringLiteral("Help"));
    connect(helpFile, &QAction::triggered, this, guarded(this, &TForm_Principal::OpenHelpFile));
    help->addSeparator();
    QAction* about = help->addAction(Pictures::about(), QStringLiteral("&About"));
    connect(about, &QAction::triggered, this, guarded(this, &TForm_Principal::ShowAbout));
}

void TForm_Principal::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("TeToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, bar);
    auto add = [&](const char* name, const QString& caption, const QIcon& icon, auto slot) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, guarded(slot));
        bar->addWidget(button);
    };
    add("TeButton5", QStringLiteral("Refresh all data - F5"), Pictures::refresh(), [this] { RefreshOrders(); });
    add("TeButton4", QStringLiteral("&Exit"), Pictures::exit(), [this] { close(); });
}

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
    m_grid->setDataSet(&m_taskarions.Cds_Taskarions(), orderListColumns(m_taskarions));
    m_grid->setIncrementalSearch(true);
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(0, Qt::AscendingOrder);
    m_grid->setPassThroughKeys({Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F9});
    connect(m_grid, &tk::ui::DataGrid::rowActivated, this, guarded([this] {
                if (QAbstractButton* edit = toolButton("TeButton2"))
                    edit->click();
            }));
    layout->addWidget(m_grid, 1);
    return page;
}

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
    if (m_prepared)
        return;
    m_prepared = true;
    tk::ui::runGuarded([this] { PrepareMainWindow(); }, QStringLiteral("TForm_Principal.FormShow"));
}

void TForm_Principal::PrepareMainWindow()
{
    // Without the view right the list stays empty, without a word.
    if (!m_geral.Acesso_Ok(m_geral.CurrentUserType(), QLatin1String(tk::iface::rightsGroup("Taskarion").view)))
        m_taskarions.Cds_Taskarions().close();
    ShowOrderCount();
    ShowComputerName();
    ApplyMenuPermissions();
}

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

QAbstractButton* TForm_Principal::toolButton(const char* name) const
{
    return findChild<QAbstractButton*>(QString::fromLatin1(name));
}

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
    m_panels->setText(1, QStringLiteral("User: ") + m_geral.Nome_Usuario(m_geral.CurrentUserCode()));
}

void TForm_Principal::ShowComputerName()
{
    m_panels->setText(3, QStringLiteral("Computer Name: ") + tk::shell::shell().computerName());
}

void TForm_Principal::RunConnectionTool()
{
    m_geral.RunConnectionTool();
}

void TForm_Principal::OpenHelpFile()
{
    tk::shell::openDocument(ReadInstallFolder() + QStringLiteral("/Tavelin.chm"));
}

void TForm_Principal::ShowAbout()
{
    auto* about = new tk::shared::TForm_Sobre(QStringLiteral("Taskarion"), tk::shell::programVersion(), this);
    tk::ui::runModal(*about);
}

void TForm_Principal::RefreshOrders()
{
    auto& orders = m_taskarions.Cds_Taskarions();
    if (orders.isActive())
        orders.refresh();
}

} // namespace tk::client
