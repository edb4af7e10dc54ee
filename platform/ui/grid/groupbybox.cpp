/*
 * Lets the user group a DataGrid's rows by dragging column headers into this frame, and shows the
 * grouped rows in a tree that replaces the grid. Presses and moves on the header viewport and on
 * the box's buttons are caught by eventFilter, which starts a drag carrying the column number as
 * text under one of two MIME types. A drop on the box groups by that column; a drop on the grid,
 * the tree or a button ungroups it. apply then pushes the column list to the grid's sort model and
 * the tree model and swaps which view is shown. The tree's current row and the dataset's current
 * row follow each other, with m_following stopping the echo, and collapsed groups are remembered
 * by their value paths across rebuilds.
 */
#include "platform/ui/grid/groupbybox.h"

#include "platform/dataset/clientdataset.h"
#include "platform/datasetwidgets/datasetmodel.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/gridsortmodel.h"
#include "platform/ui/grid/grouptreemodel.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace tk::ui {

namespace {

// Gives -1 when there is no data, the format is missing or its bytes are not an integer, so
// callers only test for >= 0.
int columnIn(const QMimeData* data, const QString& type)
{
    bool ok = false;
    const int column = data && data->hasFormat(type) ? data->data(type).toInt(&ok) : -1;
    return ok ? column : -1;
}

} // namespace

QString GroupByBox::groupMimeType() { return QStringLiteral("application/x-taskarion-group-column"); }

QString GroupByBox::ungroupMimeType() { return QStringLiteral("application/x-taskarion-ungroup-column"); }

GroupByBox::GroupByBox(DataGrid& grid, QWidget* parent)
    : QFrame(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("Groupbybox"));
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Mid));
    setPalette(p);
    // The layout starts as the hint at index 0 and a stretch at index 1; apply inserts the buttons
    // between them and relies on that shape.
    m_buttons = new QHBoxLayout(this);
    m_buttons->setContentsMargins(6, 4, 6, 4);
    m_hint = new QLabel(QStringLiteral("Drag a column header here to group by that column"), this);
    m_buttons->addWidget(m_hint);
    m_buttons->addStretch();

    m_model = new GroupTreeModel(grid.sortModel(), this);
    // The tree is a child of the caller's widget, not of this frame, so the caller can place it
    // where the grid sits.
    m_tree = new QTreeView(parent);
    m_tree->setObjectName(QStringLiteral("cxGrid1Grouped"));
    m_tree->setModel(m_model);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setAlternatingRowColors(true);
    m_tree->setPalette(grid.palette());
    m_tree->setUniformRowHeights(true);
    // The tree's viewport and the grid's viewport accept drops so that a button dragged onto the
    // rows can be caught in eventFilter as an ungroup.
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    m_tree->hide();
    m_header = grid.horizontalHeader();
    m_headerViewport = m_header->viewport();
    m_headerViewport->installEventFilter(this);
    grid.viewport()->setAcceptDrops(true);
    grid.viewport()->installEventFilter(this);

    // Each rebuild resets the tree, which loses its expansion and current index, so both are put
    // back after every reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        restoreExpansion();
        followDataSet();
    });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& i) { rememberCollapsed(i, true); });
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& i) { rememberCollapsed(i, false); });
    // Going through the tree's selection model ties a click or key move on a leaf to the dataset's
    // current row.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &GroupByBox::moveDataSet);
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if (m_model->sourceRow(i) >= 0)
            emit m_grid.rowActivated();
    });
    if (dataset::ClientDataSet* ds = grid.dataSet())
        connect(ds, &dataset::ClientDataSet::currentChanged, this, [this] { followDataSet(); });
}

void GroupByBox::groupBy(int column)
{
    // A column already grouped is ignored, so each column appears at most once in m_columns.
    if (column < 0 || column >= m_grid.model()->columnCount() || m_columns.contains(column))
        return;
    // Appending puts the new column innermost, so it groups within the columns dropped before it.
    m_columns << column;
    apply();
}

void GroupByBox::ungroup(int column)
{
    if (m_columns.removeAll(column) > 0)
        apply();
}

void GroupByBox::apply()
{
    // Removes every item between the hint and the stretch; takeAt hands the layout item to the
    // caller, so the unique_ptr frees it while the widget is deleted separately.
    while (m_buttons->count() > 2) {
        std::unique_ptr<QLayoutItem> item(m_buttons->takeAt(1));
        delete item->widget();
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setText(m_grid.model()->headerData(m_columns[i], Qt::Horizontal).toString());
        // eventFilter reads this property on a press to learn which column the button stands for.
        b->setProperty("groupColumn", m_columns[i]);
        b->installEventFilter(this);
        m_buttons->insertWidget(1 + i, b);
    }
    m_hint->setVisible(m_columns.isEmpty());
    // The sort model goes first: GroupTreeModel needs its source ordered by the group columns, and
    // the sort model fetches every row and sorts by them.
    m_grid.sortModel()->setGroupColumns(m_columns);
    m_model->setGroupColumns(m_columns);
    // The tree copies the grid's hidden columns so that both views show the same fields.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_tree->setColumnHidden(c, m_grid.isColumnHidden(c));
    const bool grouped = !m_columns.isEmpty();
    m_tree->setVisible(grouped);
    m_grid.setVisible(!grouped);
    emit groupingChanged();
}

void GroupByBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a header drag is taken here; a button dropped back onto the box carries the ungroup
    // type and is refused.
    if (columnIn(event->mimeData(), groupMimeType()) >= 0)
        event->acceptProposedAction();
}

void GroupByBox::dropEvent(QDropEvent* event)
{
    const int column = columnIn(event->mimeData(), groupMimeType());
    if (column < 0)
        return;
    event->acceptProposedAction();
    runGuarded([&] { groupBy(column); }, QStringLiteral("Groupbybox.Drop"));
}

bool GroupByBox::eventFilter(QObject* watched, QEvent* event)
{
    // Runs while the grid goes away too: only the pointers taken when it was whole are used.
    QWidget* header = m_headerViewport;
    auto* button = qobject_cast<QToolButton*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if ((header && watched == header) || button) {
            const auto* press = static_cast<QMouseEvent*>(event);
            m_pressedAt = press->position().toPoint();
            // For a header press, logicalIndexAt gives -1 off any section, which later keeps the
            // move from starting a drag.
            m_pressedSection = button ? button->property("groupColumn").toInt() : m_header->logicalIndexAt(m_pressedAt);
        }
        break;
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if ((!header || watched != header) && !button)
            break;
        if (m_pressedSection < 0 || !(move->buttons() & Qt::LeftButton))
            break;
        // A header dragged down out of its row, or a grouped column's button dragged anywhere.
        const QPoint moved = move->position().toPoint() - m_pressedAt;
        // With a header 24 pixels high, a move of 13 pixels up or down counts as leaving it and 12
        // does not, so sideways drags stay with the header.
        const bool leftHeader = watched == header && std::abs(moved.y()) > header->height() / 2;
        if (moved.manhattanLength() < QApplication::startDragDistance() || (watched == header && !leftHeader))
            break;
        // Clearing the pressed column here makes one press start at most one drag; returning true
        // keeps the header from handling the same move.
        const int column = std::exchange(m_pressedSection, -1);
        startDrag(static_cast<QWidget*>(watched), button ? ungroupMimeType() : groupMimeType(), column);
        return true;
    }
    case QEvent::DragEnter:
        // Any watched object accepts an ungroup drag: the grid's rows, the tree, its viewport, a
        // button and the header viewport.
        if (columnIn(static_cast<QDragEnterEvent*>(event)->mimeData(), ungroupMimeType()) >= 0) {
            static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const int column = columnIn(drop->mimeData(), ungroupMimeType());
        if (column >= 0) {
            drop->acceptProposedAction();
            runGuarded([&] { ungroup(column); }, QStringLiteral("Groupbybox.Ungroup"));
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        // Only Enter and Return on the tree itself are handled; every other key goes on to the
        // tree.
        if (watched == m_tree) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                break;
            // As on the grid: a form that takes Enter itself gets it alone (the tree passes it up);
            // otherwise Enter on a row activates it and goes no further.
            if (m_grid.passesThrough(key))
                break;
            // Enter on a group row falls through to the tree's own handling; only a leaf activates
            // a row.
            if (m_model->sourceRow(m_tree->currentIndex()) >= 0) {
                emit m_grid.rowActivated();
                return true;
            }
        }
        break;
    default: break;
    }
    return QFrame::eventFilter(watched, event);
}

void GroupByBox::startDrag(QWidget* source, const QString& mimeType, int column)
{
    auto* data = new QMimeData;
    // The column travels as its decimal text, which columnIn reads back with toInt.
    data->setData(mimeType, QByteArray::number(column));
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void GroupByBox::followDataSet()
{
    dataset::ClientDataSet* ds = m_grid.dataSet();
    if (!ds || !ds->isActive() || m_columns.isEmpty() || ds->currentRow() < 0)
        return;
    // While set, the tree's currentRowChanged reaches moveDataSet, which then returns at once, so
    // the dataset is not moved back; the rollback clears the flag on every return.
    QScopedValueRollback following(m_following, true);
    const QModelIndex source = m_grid.dataModel()->index(ds->currentRow(), 0);
    // The dataset row is mapped first to the sort model, whose row numbers the tree's leaves use:
    // dataset row 7 shown as sorted row 2 selects the leaf of row 2.
    const QModelIndex leaf = m_model->indexOfSourceRow(m_grid.sortModel()->mapFromSource(source).row());
    if (leaf.isValid() && leaf != m_tree->currentIndex())
        m_tree->selectionModel()->setCurrentIndex(leaf,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GroupByBox::moveDataSet(const QModelIndex& current)
{
    dataset::ClientDataSet* ds = m_grid.dataSet();
    const int row = m_model->sourceRow(current);
    // Group rows give -1 and are not passed to the dataset.
    if (m_following || row < 0 || !ds || !ds->isActive())
        return;
    // The reverse of followDataSet: the leaf's sorted row is mapped back to the dataset's own row
    // before moveTo.
    const int sourceRow = m_grid.sortModel()->mapToSource(m_grid.sortModel()->index(row, 0)).row();
    runGuarded([&] { ds->moveTo(sourceRow); }, QStringLiteral("Groupbybox.Row"));
}

void GroupByBox::rememberCollapsed(const QModelIndex& index, bool collapsed)
{
    // Node numbers change on each rebuild, so a group is remembered by its values from the
    // outermost group down.
    const QStringList path = m_model->groupPath(index);
    if (collapsed)
        m_collapsed.insert(path);
    else
        m_collapsed.remove(path);
}

void GroupByBox::restoreExpansion(const QModelIndex& parent)
{
    // Groups open as they were before the rows changed; new groups open.
    for (int r = 0; r < m_model->rowCount(parent); ++r) {
        const QModelIndex child = m_model->index(r, 0, parent);
        if (m_model->sourceRow(child) >= 0)
            continue;
        // Blocking the tree's signals keeps setExpanded from reaching rememberCollapsed, so
        // restoring a state does not rewrite the remembered set.
        const QSignalBlocker block(m_tree);
        m_tree->setExpanded(child, !m_collapsed.contains(m_model->groupPath(child)));
        restoreExpansion(child);
    }
}

} // namespace tk::ui
