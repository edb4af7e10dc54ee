#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"

#include <QVarLengthArray>

namespace tk::dataset {

// While the calc-fields handler runs, value() and setValue() address the row being calculated.
class CalcScope
{
public:
    CalcScope(ClientDataSet& ds, RowValues& row)
        : m_ds(ds)
        , m_saved(ds.m_calcRow)
    {
        ds.m_calcRow = &row;
    }
    ~CalcScope() { m_ds.m_calcRow = m_saved; }

private:
    ClientDataSet& m_ds;
    RowValues* m_saved;
};

// The calculated fields come after the data fields.
void ClientDataSet::calculate(RowValues& values)
{
    if (m_calcDefs.empty())
        return;
    for (int i = m_fields.count() - int(m_calcDefs.size()); i < m_fields.count(); ++i)
        values[size_t(i)] = QVariant();
    lookUp(values);
    if (!m_onCalcFields)
        return;
    CalcScope scope(*this, values);
    m_onCalcFields(*this);
}

void ClientDataSet::recalculateBuffer()
{
    if (m_calcDefs.empty())
        return;
    const int first = m_fields.count() - int(m_calcDefs.size());
    // Moved out, not copied: calculate() sets every calculated field again.
    QVarLengthArray<QVariant, 8> before;
    for (int i = first; i < m_fields.count(); ++i)
        before.append(std::move(m_buffer[size_t(i)]));
    calculate(m_buffer);
    for (int i = first; i < m_fields.count(); ++i)
        if (!sameValue(before[i - first], m_buffer[size_t(i)]))
            emit valueChanged(m_current, i);
}

void ClientDataSet::setValue(const QString& field, const QVariant& value) { setValue(m_fields.require(field), value); }

void ClientDataSet::setValue(int field, const QVariant& value)
{
    if (field < 0 || field >= m_fields.count())
        throw DataSetError(QStringLiteral("Field number %1 out of range").arg(field));
    const FieldDef& def = m_fields.at(field);
    if (m_calcRow) {
        if (!def.calculated)
            throw DataSetError(QStringLiteral("Only calculated fields can be set while fields are calculated; "
                                              "'%1' is not one")
                                   .arg(def.name));
        (*m_calcRow)[size_t(field)] = checkedValue(def, value);
        return;
    }
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataSetError(QStringLiteral("The %1 is not in edit or insert state").arg(label()));
    if (def.calculated)
        throw DataSetError(QStringLiteral("Field '%1' is calculated and cannot be set").arg(def.name));
    QVariant v = checkedValue(def, value);
    if (sameValue(m_buffer[size_t(field)], v))
        return;
    m_buffer[size_t(field)] = std::move(v);
    emit valueChanged(m_current, field);
    // Without a handler of its own, a calculated field is a look-up: only its key moves it.
    if (m_onCalcFields || isLookupKey(field))
        recalculateBuffer();
}

void ClientDataSet::beginInsert(bool append)
{
    requireActive();
    requireWritable();
    if (m_state != State::Browse)
        post();
    auto row = std::make_unique<DataSetRow>();
    row->values.resize(size_t(m_fields.count()));
    DataSetRow* raw = row.get();
    int viewPos = append || m_current < 0 ? recordCount() : m_current;
    auto rowsPos = m_rows.end();
    if (viewPos < recordCount()) {
        const DataSetRow* before = m_view[size_t(viewPos)];
        rowsPos = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& r) { return r.get() == before; });
    }
    m_currentBeforeInsert = m_current;
    m_rows.insert(rowsPos, std::move(row));
    emit rowsAboutToBeInserted(viewPos, viewPos);
    m_view.insert(m_view.begin() + viewPos, raw);
    m_editRow = raw;
    m_buffer = raw->values;
    emit rowsInserted(viewPos, viewPos);
    m_current = viewPos;
    setState(State::Insert);
    emit currentChanged(m_current);
    try {
        if (m_onNewRecord)
            m_onNewRecord(*this);
        // Look-ups follow their keys as these are set; only a handler of its own needs the new row.
        if (m_onCalcFields)
            recalculateBuffer();
    } catch (...) {
        cancel();
        throw;
    }
    m_bof = m_eof = false;
    fireAfterScroll();
}

void ClientDataSet::append() { beginInsert(true); }

void ClientDataSet::insert() { beginInsert(false); }

void ClientDataSet::edit()
{
    requireActive();
    requireWritable();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (isEmpty()) { // editing an empty dataset starts a new row, as the platform does
        insert();
        return;
    }
    m_editRow = m_view[size_t(m_current)];
    m_buffer = m_editRow->values;
    setState(State::Edit);
}

void ClientDataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_beforePost)
        m_beforePost(*this); // a handler that throws leaves the row as it is, still being edited
    DataSetRow* row = m_editRow;
    if (m_state == State::Insert) {
        row->status = RowStatus::Inserted;
        row->changeOrder = ++m_changeCounter;
    } else {
        bool changed = false;
        for (int i = 0; i < m_fields.count() && !changed; ++i)
            changed = !m_fields.at(i).calculated && !sameValue(row->values[size_t(i)], m_buffer[size_t(i)]);
        if (changed && row->status == RowStatus::Unmodified) {
            row->original = std::make_unique<RowValues>(row->values);
            row->status = RowStatus::Modified;
            row->changeOrder = ++m_changeCounter;
        }
    }
    // Swapped, not moved: the buffer keeps its room for the next row, so that a list filled row by
    // row allocates once a row rather than twice.
    row->values.swap(m_buffer);
    row->refusal.clear();
    m_buffer.clear();
    m_editRow = nullptr;
    setState(State::Browse);
    emit rowChanged(m_current);
    hideIfFiltered(m_current);
    if (m_afterPost)
        m_afterPost(*this);
}

void ClientDataSet::hideIfFiltered(int row)
{
    if (row < 0 || passesFilter(m_view[size_t(row)]->values))
        return;
    emit rowsAboutToBeRemoved(row, row);
    m_view.erase(m_view.begin() + row);
    emit rowsRemoved(row, row);
    if (row == m_current) {
        m_current = -2; // a different row now stands here: always report the move
        setCurrent(row, false);
    }
}

void ClientDataSet::eraseRow(DataSetRow* row)
{
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& r) { return r.get() == row; });
    if (it != m_rows.end())
        m_rows.erase(it);
}

void ClientDataSet::cancel()
{
    if (m_state == State::Edit) {
        m_editRow = nullptr;
        m_buffer.clear();
        setState(State::Browse);
        emit rowChanged(m_current);
        return;
    }
    if (m_state != State::Insert)
        return;
    DataSetRow* row = m_editRow;
    const int pos = m_current;
    m_editRow = nullptr;
    m_buffer.clear();
    emit rowsAboutToBeRemoved(pos, pos);
    m_view.erase(m_view.begin() + pos);
    // No current row until the one before the insert is current again: listeners of the signals
    // below read the current row, and pos no longer names it.
    m_current = -2;
    emit rowsRemoved(pos, pos);
    eraseRow(row);
    setState(State::Browse);
    setCurrent(m_currentBeforeInsert, true);
}

void ClientDataSet::remove()
{
    requireActive();
    requireWritable();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (isEmpty())
        throw DataSetError(QStringLiteral("Cannot delete: the %1 is empty").arg(label()));
    const int pos = m_current;
    DataSetRow* row = m_view[size_t(pos)];
    emit rowsAboutToBeRemoved(pos, pos);
    m_view.erase(m_view.begin() + pos);
    m_current = -2;
    emit rowsRemoved(pos, pos);
    if (row->status == RowStatus::Inserted) { // never sent: it simply vanishes
        eraseRow(row);
    } else {
        if (row->status == RowStatus::Unmodified)
            row->changeOrder = ++m_changeCounter;
        if (!row->original)
            row->original = std::make_unique<RowValues>(row->values);
        row->status = RowStatus::Deleted;
        row->refusal.clear();
    }
    setCurrent(pos, true);
}

} // namespace tk::dataset
