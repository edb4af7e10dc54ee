/*
 * Turns a sorted flat model into a tree of group rows above its rows, for a QTreeView. rebuild
 * walks the source once and stores every group and leaf as a Node in one vector; model indexes
 * carry the node's position in that vector as their internal id. Any reset, layout change, insert,
 * remove or data change in the source rebuilds the whole tree inside a model reset, so node
 * numbers and indexes last only until the next rebuild. Leaves pass every role through to the
 * source, while group rows show only a caption line in the first column.
 */
#include "platform/ui/grid/grouptreemodel.h"

namespace tk::ui {

GroupTreeModel::GroupTreeModel(QAbstractItemModel* source, QObject* parent)
    : QAbstractItemModel(parent)
    , m_source(source)
{
    // Rows arrive, leave, change and move in the grid; the groups follow as a whole.
    const auto follow = [this] { rebuild(); };
    // A layoutChanged from the sort model follows a re-sort, after which rows may belong to other
    // groups.
    connect(source, &QAbstractItemModel::modelReset, this, follow);
    connect(source, &QAbstractItemModel::layoutChanged, this, follow);
    connect(source, &QAbstractItemModel::rowsInserted, this, follow);
    connect(source, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(source, &QAbstractItemModel::dataChanged, this, follow);
}

void GroupTreeModel::setGroupColumns(const QList<int>& columns)
{
    m_groupColumns = columns;
    rebuild();
}

QString GroupTreeModel::groupText(const QModelIndex& cell)
{
    // A check or a picture shows no text; its value names the group.
    const QString shown = cell.data().toString();
    // Text shown in the cell wins; a check state gives True or False; otherwise the edit value's
    // text names the group.
    if (!shown.isEmpty())
        return shown;
    const QVariant check = cell.data(Qt::CheckStateRole);
    if (check.isValid())
        return check.toInt() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
    return cell.data(Qt::EditRole).toString();
}

void GroupTreeModel::rebuild()
{
    beginResetModel();
    m_nodes.clear();
    m_top.clear();
    m_leafOfRow.clear();
    // Ungrouped, the grid shows the rows itself and the tree is hidden: nothing to build.
    if (m_source && !m_groupColumns.isEmpty()) {
        const int rows = m_source->rowCount();
        // Every entry starts at -1 and is set once its row's leaf is made; when ungrouped the
        // vector stays empty and indexOfSourceRow returns an invalid index.
        m_leafOfRow.assign(size_t(rows), -1);
        std::vector<int> open; // the group open at each level
        for (int r = 0; r < rows; ++r) {
            int parent = -1;
            for (int level = 0; level < m_groupColumns.size(); ++level) {
                const int column = m_groupColumns[level];
                const QString value = groupText(m_source->index(r, column));
                // A row continues the open group at a level only with the same text under the same
                // parent; otherwise that level and every deeper one are closed by the resize. Rows
                // (A,x), (A,x), (A,y), (B,y) give A with x (2) and y (1), then B with y (1).
                // Unsorted rows would split one value into several groups.
                if (size_t(level) < open.size() && m_nodes[size_t(open[size_t(level)])].value == value
                    && m_nodes[size_t(open[size_t(level)])].parent == parent) {
                    parent = open[size_t(level)];
                    continue;
                }
                open.resize(size_t(level));
                parent = addNode(parent, -1, column, value);
                open.push_back(parent);
            }
            m_leafOfRow[size_t(r)] = addNode(parent, r, -1, {});
            // The new leaf is counted in its group and in each group above it.
            for (int up = parent; up >= 0; up = m_nodes[size_t(up)].parent)
                ++m_nodes[size_t(up)].rows;
        }
    }
    endResetModel();
}

int GroupTreeModel::addNode(int parent, int sourceRow, int column, const QString& value)
{
    const int node = int(m_nodes.size());
    // Looked up again after the push: a growing m_nodes moves every parent's children.
    const auto siblings = [&]() -> std::vector<int>& { return parent < 0 ? m_top : m_nodes[size_t(parent)].children; };
    // The node's row is its parent's child count before the push, which is its position among
    // those children.
    m_nodes.push_back({parent, int(siblings().size()), sourceRow, column, value, 0, {}});
    siblings().push_back(node);
    return node;
}

const std::vector<int>& GroupTreeModel::childrenOf(const QModelIndex& parent) const
{
    return parent.isValid() ? m_nodes[size_t(nodeOf(parent))].children : m_top;
}

int GroupTreeModel::sourceRow(const QModelIndex& index) const
{
    return index.isValid() ? m_nodes[size_t(nodeOf(index))].sourceRow : -1;
}

QModelIndex GroupTreeModel::indexOfSourceRow(int row) const
{
    if (row < 0 || size_t(row) >= m_leafOfRow.size())
        return {};
    return indexOfNode(m_leafOfRow[size_t(row)]);
}

QModelIndex GroupTreeModel::indexOfNode(int node) const
{
    return createIndex(m_nodes[size_t(node)].row, 0, quintptr(node));
}

QStringList GroupTreeModel::groupPath(const QModelIndex& index) const
{
    QStringList path;
    for (int n = index.isValid() ? nodeOf(index) : -1; n >= 0; n = m_nodes[size_t(n)].parent)
        if (m_nodes[size_t(n)].sourceRow < 0)
            path.prepend(m_nodes[size_t(n)].value);
    return path;
}

QModelIndex GroupTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const std::vector<int>& children = childrenOf(parent);
    if (row < 0 || size_t(row) >= children.size() || column < 0 || column >= columnCount())
        return {};
    // Every column of a row maps to the same node; only the column number differs.
    return createIndex(row, column, quintptr(children[size_t(row)]));
}

QModelIndex GroupTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int parent = m_nodes[size_t(nodeOf(child))].parent;
    // A parent index is always in column 0, where the children hang.
    return parent < 0 ? QModelIndex() : indexOfNode(parent);
}

int GroupTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 holds children, so other columns of a group row show no expand arrow.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent).size());
}

int GroupTreeModel::columnCount(const QModelIndex&) const { return m_source ? m_source->columnCount() : 0; }

QVariant GroupTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    const Node& node = m_nodes[size_t(nodeOf(index))];
    // A leaf's source row is a row of the sorted model, so the tree shows the rows in the grid's
    // order.
    if (node.sourceRow >= 0)
        return m_source->index(node.sourceRow, index.column()).data(role);
    if (role != Qt::DisplayRole || index.column() != 0)
        return {};
    // With a column captioned Status, a group of three rows valued Open reads "Status: Open (3)".
    return QStringLiteral("%1: %2 (%3)")
        .arg(m_source->headerData(node.column, Qt::Horizontal).toString(), node.value)
        .arg(node.rows);
}

QVariant GroupTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags GroupTreeModel::flags(const QModelIndex& index) const
{
    // Items are selectable but never editable in the tree.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace tk::ui
