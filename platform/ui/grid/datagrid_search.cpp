#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/gridsortmodel.h"

namespace tk::ui {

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
    if (findAndSelect(wanted))
        m_searchText = wanted;
}

bool DataGrid::findAndSelect(const QString& text)
{
    const int column = searchColumn();
    if (column < 0)
        return false;
    int row = 0;
    for (;;) {
        for (; row < m_sortModel->rowCount(); ++row) {
            const QModelIndex cell = m_sortModel->index(row, column);
            if (cell.data().toString().startsWith(text, Qt::CaseInsensitive)) {
                selectionModel()->setCurrentIndex(cell,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                scrollTo(cell);
                return true;
            }
        }
        if (!m_sortModel->canFetchMore({}))
            return false;
        m_sortModel->fetchMore({});
        if (m_sortModel->sortColumn() >= 0) // new rows may sit anywhere in a sorted view
            row = 0;
    }
}

void DataGrid::shortenSearch()
{
    m_searchTimer.start();
    m_searchText.chop(1);
    if (!m_searchText.isEmpty())
        findAndSelect(m_searchText);
}

void DataGrid::clearSearch()
{
    m_searchTimer.stop();
    m_searchText.clear();
}

} // namespace tk::ui
