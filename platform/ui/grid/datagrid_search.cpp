#include "platform/dataset/clientdataset.h"
#include "platform/datasetwidgets/datasetmodel.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/gridsortmodel.h"
#include "platform/ui/grid/searchtexts.h"

namespace tk::ui {

namespace {
constexpr int kMaxSearchPacket = 1 << 20;
} // namespace

void DataGrid::setIncrementalSearch(bool enabled)
{
    m_incrementalSearch = enabled;
    clearSearch();
}

void DataGrid::setSearchResetInterval(int milliseconds) { m_searchTimer.setInterval(milliseconds); }

int DataGrid::searchColumn() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && !isColumnHidden(current.column()))
        return current.column();
    return firstVisibleColumn();
}

void DataGrid::setSearchColumn(int column)
{
    if (!m_sortModel || column < 0 || column >= m_sortModel->columnCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        selectionModel()->setCurrentIndex(m_sortModel->index(current.row(), column), QItemSelectionModel::NoUpdate);
    else if (m_sortModel->rowCount() > 0)
        selectionModel()->setCurrentIndex(m_sortModel->index(0, column),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataGrid::keyboardSearch(const QString& search)
{
    if (!m_incrementalSearch || !m_sortModel || search.isEmpty())
        return;
    for (const QChar c : search)
        if (!c.isPrint())
            return;
    m_searchTimer.start();
    const QString wanted = m_searchText + search;
    // A key that matches no row is dropped and the search goes on with what matched so far.
    if (findAndSelect(wanted, !m_searchText.isEmpty()))
        m_searchText = wanted;
}

bool DataGrid::findAndSelect(const QString& text, bool extendsLast)
{
    const int column = searchColumn();
    if (column < 0)
        return false;
    m_searchTexts->setColumn(column);
    // No row above the one the shorter text matched can match a longer one, as long as those rows
    // have not changed since.
    int row = extendsLast && m_searchTexts->keeps(m_searchRow) ? m_searchRow : 0;
    // The row may lie anywhere beyond those fetched: packets that double from the list's own size
    // bring a row near as soon as before and a row far after a few round trips, not one per packet.
    int packet = m_dataSet ? std::max(m_dataSet->packetRecords(), 1) : 1;
    for (;;) {
        const int found = m_searchTexts->find(text, row);
        if (found >= 0) {
            const QModelIndex cell = m_sortModel->index(found, column);
            selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(cell);
            m_searchRow = cell.row();
            return true;
        }
        if (!m_sortModel->canFetchMore({}) || !m_model)
            return false;
        row = m_sortModel->rowCount();
        m_model->fetchRows(packet);
        packet = packet < kMaxSearchPacket / 2 ? 2 * packet : kMaxSearchPacket;
        if (m_sortModel->sortColumn() >= 0) // new rows may sit anywhere in a sorted view
            row = 0;
    }
}

void DataGrid::shortenSearch()
{
    m_searchTimer.start();
    m_searchText.chop(1);
    if (!m_searchText.isEmpty())
        findAndSelect(m_searchText, false);
}

void DataGrid::clearSearch()
{
    m_searchTimer.stop();
    m_searchText.clear();
    m_searchRow = -1;
}

} // namespace tk::ui
