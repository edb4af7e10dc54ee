/*
 * Builds a list dialog over a ClientDataSet from a ListFormDescription and wires its buttons, keys
 * and grid menu to the entity's ListActions. The constructor lays out a tab holding the grid and
 * Select, then a bottom row with the maintenance group and Close. showEvent opens or refreshes the
 * dataset each time the dialog appears, and Select copies the current row's code and name into the
 * public Picked fields before accepting. A plain description drops the keys, row activation,
 * incremental search, the menu and Select, and names the four buttons from plainButtonNames.
 */
#include "platform/ui/forms/listform.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/dialogkeys.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/groupbybox.h"
#include "platform/ui/guard.h"
#include "platform/ui/keypreview.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace tk::ui {

using tk::dataset::ClientDataSet;

namespace {

// With autoDefault off, a focused button does not become the default one, so Enter is left to
// FormKeyDown, which maps it to Edit.
QPushButton* button(const QString& text, const QByteArray& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // An empty name, as Select gets in a plain list, leaves the button unnamed.
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ListForm::ListForm(ClientDataSet& dataSet, ListFormDescription description, ListActions actions, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_dataSet(dataSet)
    , m_description(std::move(description))
    , m_actions(std::move(actions))
{
    setObjectName(m_description.objectName);
    setWindowTitle(m_description.caption);
    const QString place = m_description.place();
    const bool plain = m_description.plain;
    // In a plain list, button i takes the i-th entry of plainButtonNames, or an empty name when
    // the list is shorter, since QList::value returns a default; otherwise it takes the fixed
    // picker name.
    const auto nameOf = [&](int i, const char* pickerName) {
        return plain ? m_description.plainButtonNames.value(i).toLatin1() : QByteArray(pickerName);
    };

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TePageControl1"));
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("TeTabSheet1"));
    tabs->addTab(page, m_description.tabCaption);
    auto* picture = new QLabel(page);
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    m_grid = new DataGrid(page);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataSet(&m_dataSet, m_description.columns);
    // Even rows in the info colour, as every list of the program draws them.
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::AlternateBase, palette.color(QPalette::ToolTipBase));
    m_grid->setPalette(palette);
    // Typing to search is off in a plain list, as the description states.
    m_grid->setIncrementalSearch(!plain);
    // A negative searchColumn leaves the grid's own choice of search column.
    if (m_description.searchColumn >= 0)
        m_grid->setSearchColumn(m_description.searchColumn);
    // Sorting is switched on only when a sort column is given, so -1 keeps the dataset's row
    // order.
    if (m_description.sortColumn >= 0) {
        m_grid->setSortingEnabled(true);
        m_grid->sortByColumn(m_description.sortColumn, Qt::AscendingOrder);
    }
    // The form's keys reach the grid too; it leaves these to the form.
    if (!plain)
        m_grid->setPassThroughKeys({Qt::Key_Enter, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F6});
    m_select = button(m_description.selectCaption, plain ? QByteArray() : QByteArray("TeButton1"), page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(picture, 0, Qt::AlignLeft);
    if (m_description.groupByBox) {
        // The group-by box works on the grid itself; its grouped view goes between the box and the
        // grid in the page's column.
        m_groupByBox = new GroupByBox(*m_grid, page);
        pageLayout->addWidget(m_groupByBox);
        pageLayout->addWidget(m_groupByBox->groupedView());
    }
    pageLayout->addWidget(m_grid);
    pageLayout->addWidget(m_select, 0, Qt::AlignRight);

    m_maintenance = new QGroupBox(plain ? QString() : m_description.maintenanceCaption, this);
    m_maintenance->setObjectName(QStringLiteral("TeHeaderPanel1"));
    // Indexes 0 to 3 of nameOf follow the order New, Edit, Delete, Close that plainButtonNames
    // must keep.
    m_add = button(plain ? QStringLiteral("&New") : QStringLiteral("&Add - F6"), nameOf(0, "TeButton2"), m_maintenance);
    m_edit = button(QStringLiteral("&Edit"), nameOf(1, "TeButton3"), m_maintenance);
    m_delete = button(QStringLiteral("&Delete"), nameOf(2, "TeButton5"), m_maintenance);
    auto* maintenanceLayout = new QHBoxLayout(m_maintenance);
    maintenanceLayout->addWidget(m_add);
    maintenanceLayout->addWidget(m_edit);
    maintenanceLayout->addWidget(m_delete);
    auto* close = button(QStringLiteral("&Close"), nameOf(3, "TeButton4"), this);

    // Each action runs under the form's place, e.g. "TForm_Search_Contact.Add"; an empty action
    // leaves its button without effect, as ListActions states.
    connect(m_add, &QPushButton::clicked, this, guardedAt(m_actions.add, place + ".Add"));
    connect(m_edit, &QPushButton::clicked, this, guardedAt(m_actions.edit, place + ".Edit"));
    connect(m_delete, &QPushButton::clicked, this, guardedAt(m_actions.remove, place + ".Delete"));
    connect(m_select, &QPushButton::clicked, this, guardedAt([this] { Select(); }, place + ".Select"));
    // Close clears Picked before rejecting, so a form that was picked from before reports no pick
    // now.
    connect(close, &QPushButton::clicked, this, [this] {
        Picked = false;
        reject();
    });
    if (!plain)
        connect(m_grid, &DataGrid::rowActivated, m_edit, &QPushButton::click);
    if (m_actions.exportGrid && !plain) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("TePopupMenu1"));
        QAction* print = menu->addAction(QStringLiteral("Print Grid"));
        print->setObjectName(QStringLiteral("CustomItem1"));
        connect(print, &QAction::triggered, this,
                guardedAt([this] { m_actions.exportGrid(*m_grid); }, place + ".PrintGrid"));
        m_grid->setPopupMenu(menu);
    }

    // m_bottom is kept so that addPanel can insert panels after the maintenance group.
    m_bottom = new QHBoxLayout;
    m_bottom->addWidget(m_maintenance);
    m_bottom->addStretch();
    m_bottom->addWidget(close, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(m_bottom);
    resize(m_description.size);

    // The key preview sees the form's keys and passes each one to FormKeyDown.
    if (!plain)
        new KeyPreview(*this, [this](const QKeyEvent& key) { return FormKeyDown(key); });
    // Escape does not close a list; only Close, Select and the window's frame do.
    ignoreDialogKeys(*this, DialogKey::Escape);
}

// Inserting at indexOf + 1 puts each new panel right after the maintenance group, so a second
// addPanel lands before the first one.
void ListForm::addPanel(QWidget* panel) { m_bottom->insertWidget(m_bottom->indexOf(m_maintenance) + 1, panel); }

ListForm::~ListForm() = default;

void ListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Decided on each show because SearchMode is a public field set after construction (showList
    // sets it just before running the form); mode 2 browses and hides Select.
    m_select->setVisible(SearchMode != 2 && !m_description.plain);
    // Load runs under "<place>.FormShow", so an exception from opening the dataset does not leave
    // showEvent.
    runGuarded([this] { Load(); }, m_description.place() + QStringLiteral(".FormShow"));
    m_grid->setFocus();
}

// A closed dataset is always opened; an open one is refreshed only with RefreshOrOpen, so
// OpenIfClosed keeps the rows fetched for an earlier showing.
void ListForm::Load()
{
    if (!m_dataSet.isActive())
        m_dataSet.open();
    else if (m_description.load == ListFormDescription::Load::RefreshOrOpen)
        m_dataSet.refresh();
}

// Keys act by clicking the buttons, so they run the same guarded actions as the mouse; modifiers
// are not checked, so Shift+Delete deletes too.
bool ListForm::FormKeyDown(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_F6:
    case Qt::Key_Insert: m_add->click(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: m_edit->click(); break;
    case Qt::Key_Delete: m_delete->click(); break;
    default: break;
    }
    return false; // the focused control gets the key as well
}

// Reads codeField and nameField from the dataset's current row.
void ListForm::Select()
{
    // An empty list picks code 0 and an empty name.
    PickedCode = m_dataSet.value(m_description.codeField).toInt();
    PickedName = m_dataSet.value(m_description.nameField).toString();
    Picked = true;
    // Picked is already true when accept ends the modal run, so the caller can read the fields as
    // soon as runModal returns.
    accept();
}

} // namespace tk::ui
