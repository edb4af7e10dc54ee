/*
 * Keeps the text of each row of one column for incremental search, reading rows lazily from the
 * top down and cutting the list back whenever the watched model changes. find walks rows from
 * `from` and fills texts through text(). It reads them from an unsorted proxy's source model, and
 * through displayText when that model is a DataSetModel. The constructor wires every model signal
 * that shifts or alters rows to either clearing all texts or truncating from the first affected
 * row.
 */
#include "platform/ui/grid/searchtexts.h"

#include "platform/datasetwidgets/datasetmodel.h"

#include <QSortFilterProxyModel>
#include <algorithm>

namespace tk::ui {

SearchTexts::SearchTexts(QAbstractItemModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
    // A column or layout change can alter any row, so every text goes; inserted or removed rows
    // shift all rows below `first`, so only those are dropped.
    const auto dropAll = [this] { m_texts.clear(); };
    const auto dropFromFirst = [this](const QModelIndex&, int first) { dropFrom(first); };
    connect(&model, &QAbstractItemModel::modelReset, this, dropAll);
    connect(&model, &QAbstractItemModel::layoutChanged, this, dropAll);
    connect(&model, &QAbstractItemModel::columnsInserted, this, dropAll);
    connect(&model, &QAbstractItemModel::columnsRemoved, this, dropAll);
    connect(&model, &QAbstractItemModel::columnsMoved, this, dropAll);
    connect(&model, &QAbstractItemModel::rowsInserted, this, dropFromFirst);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, dropFromFirst);
    // The lower of the source start and the destination is the first row whose position changes:
    // moving row 8 to 3 drops rows 3 onward.
    connect(&model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int first, int, const QModelIndex&, int to) { dropFrom(std::min(first, to)); });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft) { dropFrom(topLeft.row()); });
}

void SearchTexts::setColumn(int column)
{
    if (column != m_column)
        m_texts.clear();
    m_column = column;
}

void SearchTexts::dropFrom(int row)
{
    // Rows past the cached texts have nothing to drop, and negative rows are ignored.
    if (row >= 0 && row < int(m_texts.size()))
        m_texts.resize(size_t(row));
}

// An unsorted proxy shows its source's rows as they come: reading them there saves mapping every row.
const QAbstractItemModel& SearchTexts::rowsAsShown() const
{
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(&m_model);
    if (proxy && proxy->sortColumn() < 0 && proxy->sourceModel()
        && proxy->sourceModel()->rowCount() == proxy->rowCount())
        return *proxy->sourceModel();
    return m_model;
}

// A dataset's rows (dataSetRows, the same model) give their texts straight: a first search reads every one.
const QString& SearchTexts::text(const QAbstractItemModel& rows, const tk::dataset::DataSetModel* dataSetRows, int row)
{
    // Every row above `row` is filled in too. This keeps texts contiguous from row 0, which the
    // truncation in dropFrom relies on.
    while (int(m_texts.size()) <= row) {
        const int next = int(m_texts.size());
        m_texts.push_back(dataSetRows ? dataSetRows->displayText(next, m_column)
                                      : rows.data(rows.index(next, m_column)).toString());
    }
    return m_texts[size_t(row)];
}

int SearchTexts::find(const QString& text, int from)
{
    const QAbstractItemModel& shown = rowsAsShown();
    const auto* dataSetRows = qobject_cast<const tk::dataset::DataSetModel*>(&shown);
    // The count comes from m_model; rowsAsShown picks the source only when its row count equals
    // the proxy's.
    const int rows = m_model.rowCount();
    for (int row = std::max(0, from); row < rows; ++row)
        if (this->text(shown, dataSetRows, row).startsWith(text, Qt::CaseInsensitive))
            return row;
    return -1;
}

} // namespace tk::ui
