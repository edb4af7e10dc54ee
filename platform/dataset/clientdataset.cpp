/*
 * Implements ClientDataSet's state checks, value access, filtering and navigation over the visible
 * rows. Navigation works on m_view, which holds pointers into the rows owned by m_rows. The row
 * being edited reads from m_buffer instead of its stored values, and m_calcRow, while set,
 * overrides both. Each move to another row first posts a pending edit, which may hide or reorder
 * rows, so positions are found again afterwards. The constructor ties the row signals to
 * m_rowsVersion, which marks look-up indexes built earlier as stale.
 */
#include "platform/dataset/clientdataset.h"

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"

#include <algorithm>

namespace tk::dataset {

ClientDataSet::ClientDataSet(QObject* parent)
    : QObject(parent)
{
    // Every change of the visible rows, or of a row's values, is announced: the look-up indexes of
    // the rows as they were stop serving.
    const auto changed = [this] { ++m_rowsVersion; };
    // aboutToReset and resetDone both bump the version, so an index built during a reset is
    // discarded too.
    connect(this, &ClientDataSet::aboutToReset, this, changed);
    connect(this, &ClientDataSet::resetDone, this, changed);
    connect(this, &ClientDataSet::rowsInserted, this, changed);
    connect(this, &ClientDataSet::rowsRemoved, this, changed);
    connect(this, &ClientDataSet::rowChanged, this, changed);
}

ClientDataSet::~ClientDataSet() = default;

QString ClientDataSet::label() const
{
    // Error messages name the dataset by its objectName when it has one, for example "dataset
    // 'orders'".
    return objectName().isEmpty() ? QStringLiteral("dataset") : QStringLiteral("dataset '%1'").arg(objectName());
}

void ClientDataSet::requireActive() const
{
    if (!isActive())
        throw DataSetError(QStringLiteral("The %1 is not open").arg(label()));
}

void ClientDataSet::requireBrowse(const char* action) const
{
    requireActive();
    if (m_state != State::Browse)
        throw DataSetError(
            QStringLiteral("Cannot %1 the %2 while a row is being edited").arg(QString::fromLatin1(action), label()));
}

void ClientDataSet::requireWritable() const
{
    if (isReadOnly())
        throw DataSetError(QStringLiteral("The %1 is read-only").arg(label()));
}

void ClientDataSet::setProvider(ProviderAccess* access, const QString& providerName)
{
    if (isActive())
        throw DataSetError(QStringLiteral("Close the %1 before changing its provider").arg(label()));
    m_access = access;
    m_providerName = providerName;
}

// Every negative count is stored as -1, meaning every row, and zero becomes 1 so a packet brings
// at least one row. For example, -5 becomes -1, 0 becomes 1 and 50 stays 50.
void ClientDataSet::setPacketRecords(int count) { m_packetRecords = count < 0 ? -1 : count == 0 ? 1 : count; }

void ClientDataSet::addCalculatedField(const QString& name, ValueKind kind, int size)
{
    // Refused while open. The definitions only go into m_calcDefs here, and nothing in this method
    // adds them to m_fields.
    if (isActive())
        throw DataSetError(QStringLiteral("Close the %1 before adding a calculated field").arg(label()));
    if (kind == ValueKind::Unknown)
        throw DataSetError(QStringLiteral("Calculated field '%1' needs a value kind").arg(name));
    FieldDef f;
    f.name = name;
    f.kind = kind;
    f.size = size;
    f.calculated = true;
    m_calcDefs.push_back(std::move(f));
}

void ClientDataSet::setFilter(const QString& expression)
{
    // The expression is parsed first, so a bad one throws before anything changes. It is bound to
    // the fields only while open, and a pending edit is posted before the new filter replaces the
    // old one.
    RowFilter f = RowFilter::parse(expression);
    if (isActive()) {
        f.bind(m_fields);
        if (m_state != State::Browse)
            post();
    }
    m_filter = std::move(f);
    if (isActive())
        rebuildView(m_current >= 0 ? m_view[size_t(m_current)] : nullptr);
}

void ClientDataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void ClientDataSet::setCurrent(int row, bool scrolled)
{
    // Clamps into the view: in a 5-row view, row 7 becomes 4 and -2 becomes 0, while an empty view
    // gives -1.
    const int clamped = m_view.empty() ? -1 : std::clamp(row, 0, int(m_view.size()) - 1);
    const bool moved = clamped != m_current;
    m_current = clamped;
    if (m_view.empty()) // a loop that deletes until the end must see the end
        m_bof = m_eof = true;
    if (moved)
        emit currentChanged(m_current);
    // afterScroll fires on a real move, and also on explicit navigation that stays on the same
    // row, as with first() on the first row.
    if (scrolled || moved)
        fireAfterScroll();
}

void ClientDataSet::fireAfterScroll()
{
    if (m_afterScroll)
        m_afterScroll(*this);
}

const RowValues* ClientDataSet::currentValues() const
{
    // While calculated fields are worked out, m_calcRow points at the values being calculated, and
    // reads go there.
    if (m_calcRow)
        return m_calcRow;
    if (m_current < 0)
        return nullptr;
    const DataSetRow* row = m_view[size_t(m_current)];
    // The row under edit shows its buffer, so unposted changes are visible.
    return row == m_editRow ? &m_buffer : &row->values;
}

QVariant ClientDataSet::value(int field) const
{
    if (field < 0 || field >= m_fields.count())
        throw DataSetError(QStringLiteral("Field number %1 out of range").arg(field));
    const RowValues* v = currentValues();
    return v ? (*v)[size_t(field)] : QVariant();
}

QVariant ClientDataSet::value(const QString& field) const { return value(m_fields.require(field)); }

bool ClientDataSet::isNull(const QString& field) const { return isNullValue(value(field)); }

const QVariant& ClientDataSet::valueAt(int row, int field) const
{
    // Out-of-range requests get a reference to a static null, so the returned reference always
    // stays valid.
    static const QVariant none;
    if (row < 0 || row >= recordCount() || field < 0 || field >= m_fields.count())
        return none;
    const DataSetRow* r = m_view[size_t(row)];
    return (r == m_editRow ? m_buffer : r->values)[size_t(field)];
}

void ClientDataSet::first()
{
    requireActive();
    if (m_state != State::Browse)
        post();
    // setCurrent clamps, so an empty view ends at -1 with both bof and eof set.
    setCurrent(0, true);
    m_bof = true;
    m_eof = m_view.empty();
}

void ClientDataSet::last()
{
    requireActive();
    if (m_state != State::Browse)
        post();
    // Every row is fetched first, so last means the last row of the selection, not the last of the
    // packets already fetched.
    fetchAll();
    setCurrent(recordCount() - 1, true);
    m_eof = true;
    m_bof = m_view.empty();
}

void ClientDataSet::next()
{
    requireActive();
    if (m_state != State::Browse)
        post();
    // A packet may hold only rows the filter hides: the next visible row can be packets away.
    while (m_current + 1 >= recordCount() && fetchMore()) { }
    if (m_current + 1 < recordCount()) {
        setCurrent(m_current + 1, true);
        m_bof = false;
        m_eof = false;
    } else {
        // At the end the current row stays where it is and only eof is set. bof keeps its previous
        // value.
        m_eof = true;
    }
}

void ClientDataSet::prior()
{
    requireActive();
    if (m_state != State::Browse)
        post();
    if (m_current > 0) {
        setCurrent(m_current - 1, true);
        m_bof = false;
        m_eof = false;
    } else {
        // At the start the current row stays and only bof is set.
        m_bof = true;
    }
}

bool ClientDataSet::moveTo(int row)
{
    requireActive();
    if (row < 0 || row >= recordCount())
        return false;
    // Posting happens only when moving to another row, so moving to the current row keeps the edit
    // open.
    if (m_state != State::Browse && row != m_current) {
        const DataSetRow* target = m_view[size_t(row)];
        post(); // may hide the posted row and so move the target up
        // The target is found again by pointer, because posting may have moved its index.
        row = int(std::find(m_view.begin(), m_view.end(), target) - m_view.begin());
    }
    setCurrent(row, false);
    m_bof = m_eof = false;
    return true;
}

bool ClientDataSet::locate(const QString& field, const QVariant& value)
{
    return locate(QStringList{field}, QVariantList{value});
}

bool ClientDataSet::locate(const QStringList& fields, const QVariantList& values)
{
    requireActive();
    if (fields.size() != values.size())
        throw DataSetError(QStringLiteral("Locate needs one value per field"));
    std::vector<int> index;
    QVariantList wanted;
    for (int i = 0; i < fields.size(); ++i) {
        const int f = m_fields.require(fields[i]);
        const FieldDef& def = m_fields.at(f);
        index.push_back(f);
        // A QString for a text field is compared as given. Any other value is first passed through
        // checkedValue for the field's kind, before anything is posted or fetched.
        const bool text = def.kind == ValueKind::String || def.kind == ValueKind::Memo;
        wanted << (text && values[i].typeId() == QMetaType::QString ? values[i] : checkedValue(def, values[i]));
    }
    if (m_state != State::Browse)
        post();
    fetchAll();
    // Only visible rows are searched, after fetching all. Their stored values are compared with
    // sameValue, and the first row where every field matches wins.
    for (int r = 0; r < recordCount(); ++r) {
        bool all = true;
        for (size_t i = 0; i < index.size() && all; ++i)
            all = sameValue(m_view[size_t(r)]->values[size_t(index[i])], wanted[int(i)]);
        if (all) {
            setCurrent(r, true);
            m_bof = m_eof = false;
            return true;
        }
    }
    // With no match the cursor is not moved, though a pending edit has been posted and every row
    // fetched.
    return false;
}

} // namespace tk::dataset
