/*
 * Builds the frame both supply lists share, and the picture-and-text column for Boolean flags. A
 * derived form passes its data set and a Layout to the base constructor. It then adds its own
 * buttons with addHeaderButton from its own constructor, when the grid, header and close button
 * already exist. On each show the form centres over its window, opens cds_users when it is closed
 * and gives the grid focus.
 */
#include "client/search/supplygridform.h"

#include "client/datamodules/dtm_taskarions.h"
#include "client/search/searchhost.h"

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/placement.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::client {

using tk::dataset::GridColumn;
using tk::ui::DataGridColumn;

DataGridColumn flagColumn(const QString& field, const QString& caption, const QString& whenTrue,
                          const QString& whenFalse)
{
    // Picture 0, the standard apply icon, goes with whenTrue; picture 1, the standard no icon,
    // goes with whenFalse.
    QStyle* style = QApplication::style();
    return DataGridColumn(GridColumn::pictureText(
        field, caption,
        {style->standardIcon(QStyle::SP_DialogApplyButton), style->standardIcon(QStyle::SP_DialogNoButton)},
        {{true, 0, whenTrue}, {false, 1, whenFalse}}));
}

SupplyGridForm::SupplyGridForm(SearchHost& host, TDtm_Taskarions& taskarions, tk::dataset::ClientDataSet& rows,
                               Layout layout, QWidget& window)
    : QDialog(&window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_host(host)
    , m_window(window)
    , m_taskarions(taskarions)
{
    // The object name must be set first: the Print Grid handler's name below is built from
    // objectName() at connect time.
    setObjectName(layout.objectName);
    setWindowTitle(layout.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TePageControl1"));
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("TeTabSheet1"));
    tabs->addTab(page, layout.tabCaption);
    auto* picture = new QLabel(page);
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    m_grid = new tk::ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    // The columns include the hidden ones, so Layout::sortColumn counts them too.
    m_grid->setDataSet(&rows, layout.columns);
    m_grid->setIncrementalSearch(true);
    m_grid->setSortingEnabled(true);
    // The list opens sorted on sortColumn; sorting is enabled, so the user can re-sort afterwards.
    m_grid->sortByColumn(layout.sortColumn, Qt::AscendingOrder);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(picture, 0, Qt::AlignLeft);
    pageLayout->addWidget(m_grid);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TePopupMenu1"));
    QAction* print = menu->addAction(QStringLiteral("Print Grid"));
    print->setObjectName(QStringLiteral("CustomItem1"));
    connect(
        print, &QAction::triggered, this,
        tk::ui::guardedAt([this] { m_host.ExportGrid(*m_grid); }, objectName() + QStringLiteral(".CustomItem1Click")));
    m_grid->setPopupMenu(menu);

    m_header = new QGroupBox(layout.headerCaption, this);
    m_header->setObjectName(QStringLiteral("TeHeaderPanel1"));
    // The header gets an empty row layout now, so addHeaderButton can append to
    // m_header->layout().
    new QHBoxLayout(m_header);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("TeButton4"));
    close->setAutoDefault(false);
    // Close rejects, and with WA_DeleteOnClose the form is then deleted.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_header);
    bottom->addStretch();
    bottom->addWidget(close, 0, Qt::AlignBottom);
    auto* main = new QVBoxLayout(this);
    main->addWidget(tabs);
    main->addLayout(bottom);
    resize(780, 420);
}

QPushButton* SupplyGridForm::addHeaderButton(const char* name, const QString& caption)
{
    // Each button is parented to the header and placed to the right of the previous one.
    auto* b = new QPushButton(caption, m_header);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    m_header->layout()->addWidget(b);
    return b;
}

void SupplyGridForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tk::ui::centreOver(*this, m_window);
    tk::ui::runGuarded(
        [this] {
            // cds_users is opened once and left open, because the events list's User lookup column
            // reads names from it.
            if (!m_taskarions.cds_users().isActive())
                m_taskarions.cds_users().open();
        },
        objectName() + QStringLiteral(".FormShow"));
    // The grid takes focus so incremental search and the keys act on it at once.
    m_grid->setFocus();
}

} // namespace tk::client
