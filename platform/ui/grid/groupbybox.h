#pragma once

#include <QFrame>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QHBoxLayout;
class QHeaderView;
class QLabel;
class QTreeView;

namespace tk::ui {

class DataGrid;
class GroupTreeModel;

// The box above a grid onto which the user drags a column header to group the grid's rows by that
// column; a second header dropped there groups within the first. Dragging a column's button from the
// box back onto the rows ungroups it. While grouped, a tree of collapsible group rows, each with its
// value and count, stands in the grid's place; its current row is the dataset's, and Enter or a double
// click on a row activates it as on the grid. Keys the grid leaves to its form (Enter among them) go
// to the form from the tree too, once.
class GroupByBox : public QFrame
{
    Q_OBJECT
public:
    // Over the grid as it shows its dataset now (after DataGrid::setDataSet); the caller lays the
    // tree of groups out beside the grid, which it replaces while the rows are grouped.
    explicit GroupByBox(DataGrid& grid, QWidget* parent = nullptr);

    QTreeView* groupedView() const { return m_tree; }
    GroupTreeModel* groupedModel() const { return m_model; }
    const QList<int>& groupColumns() const { return m_columns; }
    void groupBy(int column);
    void ungroup(int column);

    // What a drag carries: a grid column to group by, or a grouped column to ungroup.
    static QString groupMimeType();
    static QString ungroupMimeType();

signals:
    void groupingChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void startDrag(QWidget* source, const QString& mimeType, int column);
    void followDataSet();
    void moveDataSet(const QModelIndex& current);
    void rememberCollapsed(const QModelIndex& index, bool collapsed);
    void restoreExpansion(const QModelIndex& parent = {});

    DataGrid& m_grid;
    QPointer<QHeaderView> m_header;
    QPointer<QWidget> m_headerViewport;
    QList<int> m_columns;
    QHBoxLayout* m_buttons;
    QLabel* m_hint;
    QTreeView* m_tree;
    GroupTreeModel* m_model;
    QSet<QStringList> m_collapsed;
    int m_pressedSection = -1;
    QPoint m_pressedAt;
    bool m_following = false;
};

} // namespace tk::ui
