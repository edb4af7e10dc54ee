#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <vector>

namespace tk::ui {

// The rows of a grid's sorted model as a tree of groups: one level per group column, each group row
// showing "<column caption>: <value> (<rows>)" in the first column, the grid's rows as its leaves with
// every column of the grid. The source must already be sorted by the group columns.
class GroupTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit GroupTreeModel(QAbstractItemModel* source, QObject* parent = nullptr);

    void setGroupColumns(const QList<int>& columns);
    // The source row of a leaf; -1 for a group row.
    int sourceRow(const QModelIndex& index) const;
    // The leaf of a source row.
    QModelIndex indexOfSourceRow(int row) const;
    // The values of a group row and the groups above it, outermost first; a path names a group
    // across rebuilds.
    QStringList groupPath(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node
    {
        int parent = -1; // -1: below the root
        int row = 0; // among its parent's children
        int sourceRow = -1; // -1: a group
        int column = -1; // a group's column
        QString value; // a group's value as the grid shows it
        int rows = 0; // a group's leaves
        std::vector<int> children;
    };

    void rebuild();
    // A new last child of parent (-1: the root); returns its node.
    int addNode(int parent, int sourceRow, int column, const QString& value);
    static QString groupText(const QModelIndex& cell);
    const std::vector<int>& childrenOf(const QModelIndex& parent) const;
    QModelIndex indexOfNode(int node) const;
    int nodeOf(const QModelIndex& index) const { return int(index.internalId()); }

    QPointer<QAbstractItemModel> m_source;
    QList<int> m_groupColumns;
    std::vector<Node> m_nodes;
    std::vector<int> m_top;
    std::vector<int> m_leafOfRow;
};

} // namespace tk::ui
