#pragma once

#include "platform/ui/grid/datagridcolumn.h"

#include <QSortFilterProxyModel>

namespace tk::dataset {
class DataSetModel;
}

namespace tk::ui {

// The order in which a DataGrid shows the rows of its DataSetModel. The dataset keeps its own order;
// only the view is sorted, so the dataset's rows, current row and change log never move. Sorting
// fetches the whole selection first: a sort over the rows fetched so far would show a wrong first
// row and later packets would land between rows the user has already seen. Only the order the rows
// already arrive in keeps fetching packet by packet.
class GridSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    GridSortModel(dataset::DataSetModel* source, QList<DataGridColumn> columns, QObject* parent = nullptr);

    const DataGridColumn& gridColumn(int column) const { return m_columns[column]; }
    // The column the dataset's rows already arrive in ascending order of (-1: none). Sorting by it
    // ascending needs no rows beyond those the view asks for: each packet belongs after the last.
    void setPresortedColumn(int column) { m_presorted = column; }

    // Columns the rows are grouped by, outermost first: rows come ordered by them before the sort
    // column, so each group's rows sit together. Empty: no grouping.
    void setGroupColumns(const QList<int>& columns);
    const QList<int>& groupColumns() const { return m_groupColumns; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool cellLess(const QModelIndex& left, const QModelIndex& right) const;
    void fetchAll();
    bool needsAllRows(int column, Qt::SortOrder order) const;

    dataset::DataSetModel* m_source;
    QList<DataGridColumn> m_columns;
    int m_presorted = -1;
    QList<int> m_groupColumns;
};

} // namespace tk::ui
