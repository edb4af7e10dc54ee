#pragma once

#include "platform/ui/grid/datagridcolumn.h"
#include "platform/ui/grid/gridexport.h"

#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <memory>

class QMenu;

namespace tk::dataset {
class ClientDataSet;
class DataSetModel;
} // namespace tk::dataset

namespace tk::ui {

class GridSortModel;
class SearchTexts;

// The read-only grid of every list: a table view over a client dataset whose selected row is the
// dataset's current row, both ways. Rows come packet by packet as the user scrolls or searches.
//
// Keys: Enter (and a double click) raise rowActivated; typing searches the focused column when
// incremental search is on; keys named by setPassThroughKeys are left to the form, whatever the
// modifiers. Sorting (QTableView::setSortingEnabled, sortByColumn) orders the view only. A column
// without a width of its own fits its header and the rows in sight, and widens as rows come or change.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Shows the dataset through the described columns, in that order. The grid does not own it.
    void setDataSet(dataset::ClientDataSet* dataSet, const QList<DataGridColumn>& columns);
    dataset::ClientDataSet* dataSet() const;
    dataset::DataSetModel* dataModel() const { return m_model; }
    GridSortModel* sortModel() const { return m_sortModel; }
    int columnOf(const QString& field) const; // -1 when no column shows the field
    // The column the dataset arrives sorted by, ascending (its provider's order); sorting the view by
    // it keeps fetching packet by packet. Call after setDataSet.
    void setPresortedColumn(int column);

    // Typing finds the first row whose text in the focused column starts with what was typed
    // (without regard to case); a pause longer than the interval starts a new search.
    void setIncrementalSearch(bool enabled);
    bool incrementalSearch() const { return m_incrementalSearch; }
    void setSearchColumn(int column); // focuses that column
    int searchColumn() const;
    QString searchText() const { return m_searchText; }
    void setSearchResetInterval(int milliseconds);
    void keyboardSearch(const QString& search) override;

    // Qt::Key values the grid ignores so that they reach the form (Enter stands for both Enter keys).
    void setPassThroughKeys(const QSet<int>& keys) { m_passThrough = keys; }
    const QSet<int>& passThroughKeys() const { return m_passThrough; }
    // Whether the key is one left to the form (Return and Enter as one key).
    bool passesThrough(int key) const;

    // The menu the right mouse button or the menu key opens; the owner fills and owns it.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const;

    // Fetches the whole selection and hands the visible columns and every row, in display order, to
    // receive. A failing fetch throws to the caller.
    void exportRows(const GridExportReceiver& receive);

signals:
    void rowActivated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void releaseDataSet();
    void sizeColumns();
    // Columns sized to their content widen to what the rows in sight show now, once the rows added
    // or changed meanwhile are in.
    void fitColumnsLater(int first, int last);
    void fitColumnsToShownRows();
    int firstVisibleColumn() const;
    void followDataSet();
    void moveDataSet(const QModelIndex& current);
    // incremental search (datagrid_search.cpp)
    // extendsLast: the text is the last one found with more typed after it
    bool findAndSelect(const QString& text, bool extendsLast);
    void shortenSearch();
    void clearSearch();

    QPointer<dataset::ClientDataSet> m_dataSet;
    dataset::DataSetModel* m_model = nullptr;
    GridSortModel* m_sortModel = nullptr;
    QList<DataGridColumn> m_columns;
    int m_datasetChanging = 0; // inside an insert, removal or reset of the dataset's rows
    bool m_following = false; // selecting the dataset's row, not the user's
    bool m_fitPending = false;
    int m_fitFirst = 0; // the rows added or changed since the last fit, in the view's order
    int m_fitLast = -1;

    bool m_incrementalSearch = false;
    QString m_searchText;
    int m_searchRow = -1; // where m_searchText matched
    std::unique_ptr<SearchTexts> m_searchTexts;
    QTimer m_searchTimer;
    QSet<int> m_passThrough;
    QPointer<QMenu> m_popupMenu;
};

} // namespace tk::ui
