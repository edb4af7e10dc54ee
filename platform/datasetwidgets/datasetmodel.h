#pragma once

#include "platform/dataset/clientdataset.h"
#include "platform/datasetwidgets/gridcolumn.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <memory>
#include <vector>

namespace tk::dataset {
class LookupCache;

// The visible rows of a client dataset for grid views, one column per GridColumn (or per field when
// none are given). Rows that have not been fetched come as the view asks for them.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int FieldValueRole = Qt::UserRole + 1; // the stored value, as EditRole

    explicit DataSetModel(ClientDataSet* dataSet, QList<GridColumn> columns = {}, QObject* parent = nullptr);
    ~DataSetModel() override;

    ClientDataSet* dataSet() const { return m_dataSet; }
    const GridColumn& column(int column) const { return m_columns[column]; }
    int fieldOf(int column) const; // -1 when the dataset has no such field
    // Grids of this system are read-only unless a form says otherwise.
    void setEditable(bool editable) { m_editable = editable; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The text a cell shows (its DisplayRole), without wrapping it in a variant: a search through every
    // row asks for one per row.
    QString displayText(int row, int column) const;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edits the row through the dataset (which enters edit state); false when the value is refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void fetchAll(); // every row left, reported as fetchMore reports
    void fetchRows(int count); // a packet of count rows, reported as fetchMore reports

signals:
    void editRefused(const QString& message);
    // Rows asked for by a view could not be fetched; no more are asked for until the dataset resets.
    void fetchFailed(const QString& message);

private:
    void rebuildColumns();
    void mapFields(); // after the dataset's fields may have changed
    QString shownText(int column, int field, const QVariant& value) const;
    QVariant pictureData(const GridColumn& column, const QVariant& value, int role, int field) const;
    const PictureItem* pictureItem(const GridColumn& column, const QVariant& value) const;
    void fetch(int rows); // 0: the dataset's own packet; -1: every row left

    QPointer<ClientDataSet> m_dataSet;
    QList<GridColumn> m_columns;
    bool m_autoColumns = false;
    bool m_editable = false;
    bool m_fetchFailed = false;
    bool m_resetting = false; // until every listener has heard of the reset
    std::vector<std::unique_ptr<LookupCache>> m_lookups; // one per column, null unless a look-up
    std::vector<int> m_fieldOf; // per column: a view asks for every cell, the name look-up folds case
};

} // namespace tk::dataset
