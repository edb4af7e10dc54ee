/*
 * Exposes a ClientDataSet to Qt views as a flat table model whose rows are the dataset's records
 * and whose columns map to fields by name. The dataset's reset, insert, remove and change signals
 * are forwarded as the matching model notifications. With no columns given, one column per field
 * is built, and Boolean fields get check columns. Each lookup column owns a LookupCache that
 * repaints that column when it changes. Edits move the dataset to the row, start editing if it is
 * browsing, and set the value; failed edits and fetches are reported by signal rather than thrown.
 */
#include "platform/datasetwidgets/datasetmodel.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/values.h"
#include "platform/datasetwidgets/displaytext.h"
#include "platform/datasetwidgets/lookupcache.h"

#include <QLocale>
#include <QPixmap>

namespace tk::dataset {

DataSetModel::DataSetModel(ClientDataSet* dataSet, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
    , m_columns(std::move(columns))
    , m_autoColumns(m_columns.isEmpty())
{
    rebuildColumns();
    connect(dataSet, &ClientDataSet::aboutToReset, this, [this] {
        // m_resetting stops canFetchMore from fetching while the reset is still being delivered.
        m_resetting = true;
        beginResetModel();
    });
    connect(dataSet, &ClientDataSet::resetDone, this, [this] {
        if (m_autoColumns)
            rebuildColumns();
        else
            mapFields();
        // A reset clears an earlier fetch failure, so views may fetch again.
        m_fetchFailed = false;
        endResetModel();
        m_resetting = false;
    });
    // Row numbers pass through unchanged, since model rows and dataset records share indexes.
    connect(dataSet, &ClientDataSet::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(dataSet, &ClientDataSet::rowsInserted, this, [this] { endInsertRows(); });
    connect(dataSet, &ClientDataSet::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(dataSet, &ClientDataSet::rowsRemoved, this, [this] { endRemoveRows(); });
    auto rowChanged = [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    };
    connect(dataSet, &ClientDataSet::rowChanged, this, rowChanged);
    // The column number from valueChanged is ignored, and the whole row is repainted, because
    // columns are not one-to-one with fields.
    connect(dataSet, &ClientDataSet::valueChanged, this, [rowChanged](int row, int) { rowChanged(row); });
}

DataSetModel::~DataSetModel() = default;

void DataSetModel::rebuildColumns()
{
    if (m_autoColumns) {
        m_columns.clear();
        if (m_dataSet)
            for (const FieldDef& f : m_dataSet->fields())
                m_columns << (f.kind == ValueKind::Boolean ? GridColumn::check(f.name) : GridColumn::plain(f.name));
    }
    // m_lookups stays parallel to m_columns, with an empty entry for each column that is not a
    // lookup, so shownText can index it by column.
    m_lookups.clear();
    for (int c = 0; c < m_columns.size(); ++c) {
        const GridColumn& column = m_columns[c];
        if (column.style != ColumnStyle::LookUp) {
            m_lookups.emplace_back();
            continue;
        }
        auto cache =
            std::make_unique<LookupCache>(column.lookupDataSet, column.lookupKeyField, column.lookupDisplayField);
        // The lambda captures the column index, which holds because the caches are rebuilt with
        // the columns.
        connect(cache.get(), &LookupCache::changed, this, [this, c] {
            if (rowCount() > 0)
                emit dataChanged(index(0, c), index(rowCount() - 1, c));
        });
        m_lookups.push_back(std::move(cache));
    }
    mapFields();
}

void DataSetModel::mapFields()
{
    // Each entry starts at -1 and, when there is a dataset, takes fieldIndex of the column's field
    // name.
    m_fieldOf.assign(size_t(m_columns.size()), -1);
    if (m_dataSet)
        for (int c = 0; c < m_columns.size(); ++c)
            m_fieldOf[size_t(c)] = m_dataSet->fieldIndex(m_columns[c].field);
}

int DataSetModel::fieldOf(int column) const
{
    // Callers treat -1 as a column that shows and accepts nothing.
    if (!m_dataSet || column < 0 || column >= int(m_fieldOf.size()))
        return -1;
    return m_fieldOf[size_t(column)];
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

const PictureItem* DataSetModel::pictureItem(const GridColumn& column, const QVariant& value) const
{
    for (const PictureItem& item : column.pictures)
        if (sameValue(item.value, value))
            return &item;
    return nullptr;
}

QVariant DataSetModel::pictureData(const GridColumn& column, const QVariant& value, int role, int field) const
{
    // A Blob field shows the image it holds, decoded by QPixmap. Other fields map through the
    // column's picture items to an index in column.images, which is range-checked before use.
    if (m_dataSet->fields().at(field).kind == ValueKind::Blob) { // the picture a Blob holds
        if (role != Qt::DecorationRole || isNullValue(value))
            return {};
        QPixmap pixmap;
        return pixmap.loadFromData(value.toByteArray()) ? QVariant(pixmap) : QVariant();
    }
    const PictureItem* item = pictureItem(column, value);
    if (role == Qt::DecorationRole) {
        if (!item || item->image < 0 || item->image >= column.images.size())
            return {};
        return column.images[item->image];
    }
    return {};
}

QString DataSetModel::shownText(int column, int field, const QVariant& value) const
{
    const GridColumn& c = m_columns[column];
    switch (c.style) {
    // Check columns show no text, only a check state.
    case ColumnStyle::Check: return {};
    case ColumnStyle::LookUp: {
        const QVariant name = m_lookups[size_t(column)]->lookUp(value);
        return isNullValue(name) ? QString() : name.toString();
    }
    case ColumnStyle::Picture:
    case ColumnStyle::PictureText: {
        if (m_dataSet->fields().at(field).kind == ValueKind::Blob)
            return {};
        const PictureItem* item = pictureItem(c, value);
        return c.style == ColumnStyle::PictureText && item ? item->text : QString();
    }
    // Currency columns are formatted in the default QLocale.
    case ColumnStyle::Currency: return isNullValue(value) ? QString() : QLocale().toCurrencyString(value.toDouble());
    case ColumnStyle::Plain: break;
    }
    return tk::dataset::displayText(m_dataSet->fields().at(field), value);
}

QString DataSetModel::displayText(int row, int column) const
{
    const int field = fieldOf(column);
    if (field < 0 || row < 0 || row >= rowCount())
        return {};
    return shownText(column, field, m_dataSet->valueAt(row, field));
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const int field = fieldOf(index.column());
    if (!index.isValid() || field < 0 || index.row() >= rowCount())
        return {};
    const GridColumn& column = m_columns[index.column()];
    const FieldDef& def = m_dataSet->fields().at(field);
    const QVariant& value = m_dataSet->valueAt(index.row(), field);
    // The edit role and FieldValueRole return the stored value itself, not its text.
    if (role == Qt::EditRole || role == FieldValueRole)
        return value;
    if (role == Qt::DisplayRole)
        return shownText(index.column(), field, value);
    switch (column.style) {
    case ColumnStyle::Check:
        if (role == Qt::CheckStateRole)
            return isNullValue(value) || !value.toBool() ? Qt::Unchecked : Qt::Checked;
        return {};
    case ColumnStyle::LookUp: return {};
    case ColumnStyle::Picture:
    case ColumnStyle::PictureText: return pictureData(column, value, role, field);
    case ColumnStyle::Currency:
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case ColumnStyle::Plain: break;
    }
    if (role == Qt::TextAlignmentRole && (def.kind == ValueKind::Integer || def.kind == ValueKind::Float))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = m_columns[section];
    return column.caption.isEmpty() ? column.field : column.caption;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int field = fieldOf(index.column());
    // Nothing is editable when the model is not editable, the column has no field, the dataset is
    // read-only, or the field is calculated. Beyond that, only Check and Plain columns can be
    // edited.
    if (!m_editable || field < 0 || m_dataSet->isReadOnly() || m_dataSet->fields().at(field).calculated)
        return f;
    if (m_columns[index.column()].style == ColumnStyle::Check)
        return f | Qt::ItemIsUserCheckable;
    if (m_columns[index.column()].style == ColumnStyle::Plain)
        return f | Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QVariant v = value;
    // A check state becomes a Boolean value: Checked gives true and anything else gives false.
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    // The order matters: the dataset must be on the row before edit(), and must be editing before
    // setValue.
    try {
        m_dataSet->moveTo(index.row());
        if (m_dataSet->state() == ClientDataSet::State::Browse)
            m_dataSet->edit();
        m_dataSet->setValue(fieldOf(index.column()), v);
    } catch (const std::exception& e) {
        emit editRefused(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    // Rows fetched by a listener of the reset would arrive before the listeners after it have heard of it.
    return !parent.isValid() && !m_fetchFailed && !m_resetting && m_dataSet && m_dataSet->isActive()
        && !m_dataSet->allFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    // Zero asks the dataset for its default packet.
    if (canFetchMore(parent))
        fetch(0);
}

void DataSetModel::fetchAll()
{
    if (canFetchMore({}))
        fetch(-1);
}

void DataSetModel::fetchRows(int count)
{
    // A count below 1 is raised to 1, because 0 would select the default packet in fetch.
    if (canFetchMore({}))
        fetch(std::max(count, 1));
}

void DataSetModel::fetch(int rows)
{
    try {
        if (rows < 0)
            m_dataSet->fetchAll();
        else if (rows == 0)
            m_dataSet->fetchMore();
        else
            m_dataSet->fetchMore(rows);
    } catch (const std::exception& e) {
        // A view asks for rows from its own painting: report, never throw through it.
        m_fetchFailed = true;
        emit fetchFailed(QString::fromUtf8(e.what()));
    }
}

} // namespace tk::dataset
