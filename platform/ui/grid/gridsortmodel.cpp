#include "platform/ui/grid/gridsortmodel.h"

#include "platform/dataset/values.h"
#include "platform/datasetwidgets/datasetmodel.h"

#include <QTimer>

namespace tk::ui {

using dataset::ColumnStyle;
using dataset::DataSetModel;

GridSortModel::GridSortModel(DataSetModel* source, QList<DataGridColumn> columns, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
    , m_columns(std::move(columns))
{
    setSourceModel(source);
    // A refresh brings the first packet again; the rest is fetched once the refresh is over, never
    // from inside the dataset's own reset.
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        if (needsAllRows(sortColumn(), sortOrder()))
            QTimer::singleShot(0, this, [this] { fetchAll(); });
    });
}

void GridSortModel::fetchAll()
{
    m_source->fetchAll(); // a failed fetch is reported by the model
}

bool GridSortModel::needsAllRows(int column, Qt::SortOrder order) const
{
    return column >= 0 && !(column == m_presorted && order == Qt::AscendingOrder);
}

void GridSortModel::sort(int column, Qt::SortOrder order)
{
    if (needsAllRows(column, order))
        fetchAll();
    QSortFilterProxyModel::sort(column, order);
}

QVariant GridSortModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole && index.isValid() && index.column() < m_columns.size()) {
        Qt::Alignment a = m_columns[index.column()].alignment;
        if (a) {
            if (!(a & Qt::AlignVertical_Mask))
                a |= Qt::AlignVCenter;
            return int(a);
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant GridSortModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The first click on a header sorts ascending whatever the style's arrow habit.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole && section >= 0 && section < m_columns.size()
        && !m_columns[section].headerIcon.isNull())
        return m_columns[section].headerIcon;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void GridSortModel::setGroupColumns(const QList<int>& columns)
{
    m_groupColumns = columns;
    if (!m_groupColumns.isEmpty()) {
        fetchAll(); // a group is only whole once every row is here
        if (sortColumn() < 0) {
            sort(m_groupColumns.front(), Qt::AscendingOrder);
            return;
        }
    }
    invalidate(); // ungrouped too: the rows go back to the order of the sort column alone
}

bool GridSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Groups ascend whichever way the rows inside them are sorted.
    const bool descending = sortOrder() == Qt::DescendingOrder;
    for (const int g : m_groupColumns) {
        const QModelIndex a = left.siblingAtColumn(g);
        const QModelIndex b = right.siblingAtColumn(g);
        if (cellLess(a, b))
            return !descending;
        if (cellLess(b, a))
            return descending;
    }
    return cellLess(left, right);
}

bool GridSortModel::cellLess(const QModelIndex& left, const QModelIndex& right) const
{
    const ColumnStyle style = m_source->column(left.column()).style;
    if (style == ColumnStyle::LookUp || style == ColumnStyle::PictureText) // by the text the user reads
        return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;

    const QVariant a = left.data(DataSetModel::FieldValueRole);
    const QVariant b = right.data(DataSetModel::FieldValueRole);
    const bool aNull = dataset::isNullValue(a);
    const bool bNull = dataset::isNullValue(b);
    if (aNull || bNull)
        return aNull && !bNull; // empty cells first, as SQLite orders NULL
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Unordered)
        return a.toString() < b.toString();
    return order == QPartialOrdering::Less;
}

} // namespace tk::ui
