/*
 * Implements the read-only list grid: setDataSet wraps a client dataset in a DataSetModel under a
 * GridSortModel and wires both ways, so the selection follows the dataset's current row and a row
 * the user selects moves the dataset. A counter raised before the dataset adds, removes or resets
 * rows and lowered after, plus a flag set while the grid selects on the dataset's behalf, keep
 * those two directions from feeding each other. Column widths are set when the data is shown or
 * reset, then only widened by one queued fit over the rows added or changed. Key handling turns
 * Enter and double clicks into rowActivated, leaves listed keys to the form and sends printable
 * text to incremental search.
 */
#include "platform/ui/grid/datagrid.h"

#include <QHeaderView>
#include <QStyle>

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/datasetwidgets/datasetmodel.h"
#include "platform/ui/grid/gridsortmodel.h"
#include "platform/ui/grid/searchtexts.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <limits>

namespace tk::ui {

using dataset::ClientDataSet;
using dataset::DataSetModel;

// Rows are picked whole and one at a time; row heights come from the font with a fixed margin.
DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    // The header starts with a descending indicator on the first column; enabling sorting would sort
    // by it at once.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_searchTimer.setSingleShot(true);
    // A pause longer than the platform's keyboard input interval clears the typed text, so the
    // next key starts a new search.
    m_searchTimer.setInterval(QApplication::keyboardInputInterval());
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { m_searchText.clear(); });
}

DataGrid::~DataGrid() { releaseDataSet(); }

// Dataset signals are cut first so none reaches the grid while its models are being torn down.
void DataGrid::releaseDataSet()
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    // The view does not delete a selection model it replaces, so it is taken before the model goes
    // and deleted here.
    QItemSelectionModel* selection = selectionModel();
    setModel(nullptr);
    delete selection;
    m_searchTexts.reset();
    delete m_sortModel;
    delete m_model;
    m_sortModel = nullptr;
    m_model = nullptr;
    m_dataSet = nullptr;
    // A count left by an unfinished change must not block following the next dataset.
    m_datasetChanging = 0;
    clearSearch();
}

// A null dataset leaves the grid empty with the given columns remembered.
void DataGrid::setDataSet(ClientDataSet* dataSet, const QList<DataGridColumn>& columns)
{
    releaseDataSet();
    m_dataSet = dataSet;
    m_columns = columns;
    if (!dataSet)
        return;

    // While the dataset inserts, removes or resets rows the selection moves by itself; that must not
    // move the dataset. These come before the model's own handlers, the ends after them.
    const auto begin = [this] { ++m_datasetChanging; };
    // Qt calls slots in the order they were connected, so these must stay above the model's
    // creation, whose constructor connects the model's own handlers.
    connect(dataSet, &ClientDataSet::aboutToReset, this, begin);
    connect(dataSet, &ClientDataSet::rowsAboutToBeInserted, this, begin);
    connect(dataSet, &ClientDataSet::rowsAboutToBeRemoved, this, begin);

    QList<dataset::GridColumn> described;
    for (const DataGridColumn& c : columns)
        described << c.column;
    m_model = new DataSetModel(dataSet, described);
    m_sortModel = new GridSortModel(m_model, columns);
    setModel(m_sortModel);
    m_searchTexts = std::make_unique<SearchTexts>(*m_sortModel);

    // std::max keeps an end without its begin from driving the count below zero; once the count is
    // zero the grid selects the dataset's current row again.
    const auto end = [this] {
        m_datasetChanging = std::max(0, m_datasetChanging - 1);
        followDataSet();
    };
    connect(dataSet, &ClientDataSet::resetDone, this, end);
    connect(dataSet, &ClientDataSet::rowsInserted, this, end);
    connect(dataSet, &ClientDataSet::rowsRemoved, this, end);
    connect(dataSet, &ClientDataSet::currentChanged, this, [this] { followDataSet(); });
    // A column change clears the search because typing searches the focused column.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::moveDataSet);
    connect(selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] { clearSearch(); });
    // Keeps the current row in sight after sorting reorders the view.
    connect(m_sortModel, &QAbstractItemModel::layoutChanged, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    });
    // A reset makes the typed text and the measured widths stale.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        clearSearch();
        sizeColumns();
    });
    // Reported after the view's own work (a fetch can fail while it paints), as any failed fetch is.
    connect(
        m_model, &DataSetModel::fetchFailed, this,
        [](const QString& message) {
            handleEscapedException(std::make_exception_ptr(dataset::DataSetError(message)), QStringLiteral("DataGrid"));
        },
        Qt::QueuedConnection);

    // Example: rows 10 to 12 wait and rows 5 to 7 are inserted; the wait moves to 13 to 15 and the
    // new rows join it, giving 5 to 15. The min keeps m_fitLast from passing INT_MAX, which it can
    // hold after a layout change.
    connect(m_sortModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // Rows waiting to be measured that the new ones pushed down are found further on.
        if (m_fitPending && m_fitLast >= first)
            m_fitLast += std::min(last - first + 1, std::numeric_limits<int>::max() - m_fitLast);
        fitColumnsLater(first, last);
    });
    connect(m_sortModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                fitColumnsLater(topLeft.row(), bottomRight.row());
            });
    // Rows waiting to be measured may have moved anywhere.
    connect(m_sortModel, &QAbstractItemModel::layoutChanged, this, [this] {
        if (m_fitPending)
            fitColumnsLater(0, std::numeric_limits<int>::max());
    });

    for (int c = 0; c < columns.size(); ++c)
        setColumnHidden(c, !columns[c].visible);
    sizeColumns();
    followDataSet();
}

// Merges the range into the one waiting and queues a single fit; calls before it runs only widen
// the range, e.g. rows 3 to 3 then 8 to 9 become 3 to 9 with one fit.
void DataGrid::fitColumnsLater(int first, int last)
{
    m_fitFirst = m_fitPending ? std::min(m_fitFirst, first) : first;
    m_fitLast = m_fitPending ? std::max(m_fitLast, last) : last;
    if (std::exchange(m_fitPending, true))
        return;
    QMetaObject::invokeMethod(this, &DataGrid::fitColumnsToShownRows, Qt::QueuedConnection);
}

void DataGrid::fitColumnsToShownRows()
{
    // Cleared first, so a change made during the fit queues a fresh one.
    m_fitPending = false;
    if (!m_sortModel)
        return;
    // The rows in sight; a grid not shown yet goes by as many as a screen holds. Only the rows added or
    // changed can ask for more room than the columns have: a value typed measures its own row alone.
    constexpr int kScreenRows = 60;
    // rowAt gives -1 above or below the rows, hence the clamps; a hidden grid of 200 rows with top
    // 0 measures rows 0 to 60.
    const int top = std::max(0, rowAt(0));
    int bottom = isVisible() ? rowAt(viewport()->height() - 1) : -1;
    if (bottom < 0)
        bottom = std::min(m_sortModel->rowCount() - 1, top + kScreenRows);
    const int first = std::max(top, m_fitFirst);
    // Only the rows both in sight and waiting are measured; when the two do not meet, the loop
    // does not run.
    const int last = std::min(bottom, m_fitLast);
    const int grid = showGrid() ? 1 : 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        // Columns with a fixed width and hidden columns keep their width.
        if (m_columns[c].width > 0 || !m_columns[c].visible)
            continue;
        int wanted = columnWidth(c);
        for (int r = first; r <= last; ++r)
            wanted = std::max(wanted, sizeHintForIndex(m_sortModel->index(r, c)).width() + grid);
        // A fit only widens a column, never narrows it.
        if (wanted > columnWidth(c))
            setColumnWidth(c, wanted);
    }
}

void DataGrid::sizeColumns()
{
    // Room for the sort arrow, which the header's own size hint leaves out.
    const int arrow = isSortingEnabled() ? style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) + 8 : 0;
    // A hidden content-sized column is left as it is.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].width > 0) {
            setColumnWidth(c, m_columns[c].width);
        } else if (m_columns[c].visible) {
            resizeColumnToContents(c);
            // A content-sized column is at least as wide as its header plus the sort arrow.
            const int header = horizontalHeader()->sectionSizeHint(c) + arrow;
            if (columnWidth(c) < header)
                setColumnWidth(c, header);
        }
    }
}

ClientDataSet* DataGrid::dataSet() const { return m_dataSet; }

void DataGrid::setPopupMenu(QMenu* menu) { m_popupMenu = menu; }

QMenu* DataGrid::popupMenu() const { return m_popupMenu; }

void DataGrid::setPresortedColumn(int column)
{
    if (m_sortModel)
        m_sortModel->setPresortedColumn(column);
}

// Case-insensitive; the first matching column wins.
int DataGrid::columnOf(const QString& field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].column.field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DataGrid::firstVisibleColumn() const
{
    // Goes by the order shown, so a header section moved by the user counts where it appears; -1
    // when every column is hidden.
    for (int v = 0; v < horizontalHeader()->count(); ++v) {
        const int c = horizontalHeader()->logicalIndex(v);
        if (!isColumnHidden(c))
            return c;
    }
    return -1;
}

void DataGrid::followDataSet()
{
    // During a change of rows the grid waits for the end handler, which calls this again.
    if (m_datasetChanging > 0 || !m_model || !selectionModel())
        return;
    // Makes moveDataSet ignore the selection change made here; the old value comes back when this
    // returns.
    QScopedValueRollback following(m_following, true);
    const int row = m_dataSet && m_dataSet->isActive() ? m_dataSet->currentRow() : -1;
    // No current row, a closed dataset or a row the model does not hold yet clears the selection.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clear();
        return;
    }
    // Keeps the focused column; with no visible column, column 0 is used.
    const int column = currentIndex().isValid() ? currentIndex().column() : firstVisibleColumn();
    const QModelIndex target = m_sortModel->mapFromSource(m_model->index(row, std::max(column, 0)));
    // Already there: no reselect and no scroll.
    if (target == currentIndex() && selectionModel()->isRowSelected(target.row()))
        return;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void DataGrid::moveDataSet(const QModelIndex& current)
{
    if (m_following || m_datasetChanging > 0 || !current.isValid() || !m_dataSet || !m_dataSet->isActive())
        return;
    // Maps the view's row to the dataset's, since sorting reorders the view only.
    const int row = m_sortModel->mapToSource(current).row();
    if (row == m_dataSet->currentRow())
        return;
    try {
        m_dataSet->moveTo(row); // posts a row being edited, which may be refused
    } catch (...) {
        // Put the selection back once the click that moved it is over, then report.
        QMetaObject::invokeMethod(
            this,
            [this, error = std::current_exception()] {
                // The dataset did not move, so this puts the selection back on its current row.
                followDataSet();
                handleEscapedException(error, QStringLiteral("DataGrid"));
            },
            Qt::QueuedConnection);
    }
}

bool DataGrid::passesThrough(int key) const
{
    // Either Enter code in the set lets both Enter keys through.
    if (key == Qt::Key_Enter || key == Qt::Key_Return)
        return m_passThrough.contains(Qt::Key_Return) || m_passThrough.contains(Qt::Key_Enter);
    return m_passThrough.contains(key);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // The keypad Enter is treated as Return from here on.
    const int key = event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key();
    if (passesThrough(key)) {
        event->ignore();
        return;
    }
    switch (key) {
    case Qt::Key_Return:
        event->accept();
        emit rowActivated();
        return;
    case Qt::Key_Backspace:
        // Backspace and Escape are taken only while a search is typed; otherwise the view gets
        // them.
        if (!m_searchText.isEmpty()) {
            shortenSearch();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (!m_searchText.isEmpty()) {
            clearSearch();
            return;
        }
        break;
    default: break;
    }
    // Keys with Control, Alt or Meta are shortcuts, not search text.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (m_incrementalSearch && !command && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        keyboardSearch(event->text());
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double clicks with other buttons keep the view's behaviour.
    if (event->button() != Qt::LeftButton) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    // The press before a double click normally selects the row; make sure the row activated is the
    // one under the pointer.
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid() && hit.row() != currentIndex().row())
        selectionModel()->setCurrentIndex(hit, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    event->accept();
    emit rowActivated();
}

void DataGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // Ignored, so the event goes on to the parent when there is no menu or nothing in it.
    if (!m_popupMenu || m_popupMenu->isEmpty()) {
        event->ignore();
        return;
    }
    QPoint at = event->globalPos();
    // A menu opened from the keyboard appears under the current cell instead of at the pointer.
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
        at = viewport()->mapToGlobal(visualRect(currentIndex()).bottomLeft());
    event->accept();
    m_popupMenu->popup(at);
}

} // namespace tk::ui
