#include "shared/form_search_pcs.h"

#include "shared/computershost.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::shared {

using tk::dataset::ClientDataSet;
using tk::dataset::GridColumn;
using tk::ui::DataGridColumn;

namespace {

constexpr int kNameColumn = 1;

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

DataGridColumn hiddenColumn(const QString& field, const QString& caption, int width)
{
    DataGridColumn c(GridColumn::plain(field, caption), width);
    c.visible = false;
    return c;
}

} // namespace

TForm_Search_Pcs::TForm_Search_Pcs(ComputersHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("Form_Search_Pcs"));
    setWindowTitle(QStringLiteral("Registered Computers"));

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Computers"));
    auto* picture = new QLabel(page);
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    m_grid = new tk::ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataSet(&m_host.ComputersDataSet(),
                       {hiddenColumn(QStringLiteral("C_CodPc"), QStringLiteral("Code"), 75),
                        DataGridColumn(GridColumn::plain(QStringLiteral("C_NomePc"), QStringLiteral("Computer Name")), 598),
                        hiddenColumn(QStringLiteral("C_UltimaAtu"), QString(), 0)});
    m_grid->setIncrementalSearch(true);
    m_grid->setSearchColumn(kNameColumn);
    m_select = button(QStringLiteral("Select"), "btn_select", page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(picture, 0, Qt::AlignLeft);
    pageLayout->addWidget(m_grid);
    pageLayout->addWidget(m_select, 0, Qt::AlignRight);

    auto* maintenance = new QGroupBox(QStringLiteral("Computers Maintenance"), this);
    m_add = button(QStringLiteral("&Add - F6"), "btn_add", maintenance);
    m_edit = button(QStringLiteral("&Edit"), "btn_edit", maintenance);
    m_delete = button(QStringLiteral("&Delete"), "btn_delete", maintenance);
    auto* maintenanceLayout = new QHBoxLayout(maintenance);
    maintenanceLayout->addWidget(m_add);
    maintenanceLayout->addWidget(m_edit);
    maintenanceLayout->addWidget(m_delete);
    auto* close = button(QStringLiteral("&Close"), "btn_close", this);

    connect(m_add, &QPushButton::clicked, this, tk::ui::guarded([this] { m_host.AddComputer(); }, "TForm_Search_Pcs.Add"));
    connect(m_edit, &QPushButton::clicked, this, tk::ui::guarded([this] { m_host.EditComputer(); }, "TForm_Search_Pcs.Edit"));
    connect(m_delete, &QPushButton::clicked, this,
            tk::ui::guarded([this] { m_host.DeleteComputer(); }, "TForm_Search_Pcs.Delete"));
    connect(m_select, &QPushButton::clicked, this, tk::ui::guarded(this, &TForm_Search_Pcs::Select, "TForm_Search_Pcs.Select"));
    connect(close, &QPushButton::clicked, this, tk::ui::guarded([this] {
                Picked = false;
                reject();
            }, "TForm_Search_Pcs.Close"));
    connect(m_grid, &tk::ui::DataGrid::rowActivated, m_edit, &QPushButton::click);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(maintenance);
    bottom->addStretch();
    bottom->addWidget(close, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(bottom);
    resize(691, 505);

    // The form sees every key before the focused control does.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TForm_Search_Pcs::~TForm_Search_Pcs() = default;

void TForm_Search_Pcs::setNameColumnWidth(int width)
{
    m_grid->setColumnWidth(kNameColumn, width);
}

void TForm_Search_Pcs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_select->setVisible(SearchMode != 2);
    tk::ui::runGuarded(
        [this] {
            ClientDataSet& pcs = m_host.ComputersDataSet();
            if (pcs.isActive())
                pcs.refresh();
            else
                pcs.open();
        },
        QStringLiteral("TForm_Search_Pcs.FormShow"));
    m_grid->setFocus();
}

bool TForm_Search_Pcs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Whatever the state of Shift, Ctrl and Alt, the keys act through the buttons.
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_F6:
    case Qt::Key_Insert: m_add->click(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: m_edit->click(); return true;
    case Qt::Key_Delete: m_delete->click(); return true;
    default: return QDialog::eventFilter(watched, event);
    }
}

void TForm_Search_Pcs::Select()
{
    const ClientDataSet& pcs = m_host.ComputersDataSet();
    PickedCode = pcs.value(QStringLiteral("C_CodPc")).toInt();
    PickedName = pcs.value(QStringLiteral("C_NomePc")).toString();
    Picked = true;
    accept();
}

} // namespace tk::shared
