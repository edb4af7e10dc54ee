/*
 * Tracks rows changed since they were fetched, sends them to the provider in the order the changes
 * were made, and settles each one from the provider's answer. Row status and changeOrder, set by
 * post and remove, decide what is sent. applyUpdates clears accepted rows and records refusals on
 * the rest. cancelUpdates drops inserts and restores the saved originals instead.
 */
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/provideraccess.h"
#include "platform/dataset/values.h"

#include <algorithm>

namespace tk::dataset {

namespace {

// Only called for changed rows, so every status besides Inserted and Deleted is treated as a
// modification.
ChangeKind kindOf(RowStatus status)
{
    switch (status) {
    case RowStatus::Inserted: return ChangeKind::Insert;
    case RowStatus::Deleted: return ChangeKind::Delete;
    default: return ChangeKind::Modify;
    }
}

} // namespace

std::vector<DataSetRow*> ClientDataSet::changedRows() const
{
    std::vector<DataSetRow*> rows;
    for (const auto& r : m_rows)
        if (r->status != RowStatus::Unmodified)
            rows.push_back(r.get());
    // Sorting by changeOrder gives the delta the order in which the changes were made. Deleted
    // rows are found here even though they are absent from the view.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->changeOrder < b->changeOrder; });
    return rows;
}

int ClientDataSet::changeCount() const
{
    return int(
        std::count_if(m_rows.begin(), m_rows.end(), [](const auto& r) { return r->status != RowStatus::Unmodified; }));
}

QList<ClientDataSet::PendingChange> ClientDataSet::pendingChanges() const
{
    QList<PendingChange> out;
    for (const DataSetRow* r : changedRows())
        out.append({kindOf(r->status), r->status == RowStatus::Deleted ? r->fetchedValues() : r->values, r->refusal});
    return out;
}

QString ClientDataSet::firstRefusal() const
{
    for (const DataSetRow* r : changedRows())
        if (!r->refusal.isEmpty())
            return r->refusal;
    return {};
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    requireActive();
    requireWritable();
    // A row still being edited is posted first, so its change goes out too.
    post();
    const std::vector<DataSetRow*> rows = changedRows();
    if (rows.empty())
        return 0;

    std::vector<RowChange> changes;
    changes.reserve(rows.size());
    for (const DataSetRow* r : rows)
        changes.push_back({kindOf(r->status), &r->fetchedValues(), &r->values});
    const ApplyResult result =
        readApplyResult(access().applyUpdates(m_providerName, writeDelta(m_fields, changes), maxErrors));

    std::vector<QString> refusals(rows.size());
    // Refusal indexes refer to positions in rows; any out of range are ignored, and an empty
    // message still marks the row refused.
    for (const auto& r : result.refused)
        if (r.index >= 0 && size_t(r.index) < rows.size())
            refusals[size_t(r.index)] = r.message.isEmpty() ? QStringLiteral("Change refused") : r.message;
    for (size_t i = 0; i < rows.size(); ++i) {
        DataSetRow* row = rows[i];
        row->refusal = refusals[i];
        // A row is settled only when the whole apply committed and that row was not refused; the
        // others keep their status and are sent again.
        if (!result.committed || !refusals[i].isNull())
            continue;
        if (row->status == RowStatus::Deleted) {
            eraseRow(row);
            continue;
        }
        row->status = RowStatus::Unmodified;
        row->original.reset();
    }
    int refused = int(result.refused.size());
    // Example: 5 changes, no commit and no refusals returns 5, not 0.
    if (!result.committed && refused == 0) // nothing kept is never a success
        refused = int(rows.size());
    if (m_afterApply)
        m_afterApply(*this);
    return refused;
}

void ClientDataSet::cancelUpdates()
{
    if (!isActive())
        return;
    cancel();
    DataSetRow* current = m_current >= 0 ? m_view[size_t(m_current)] : nullptr;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        DataSetRow* r = it->get();
        // Inserted rows are erased outright; a current one among them is forgotten, so rebuildView
        // falls back to the first row.
        if (r->status == RowStatus::Inserted) {
            if (r == current)
                current = nullptr;
            it = m_rows.erase(it);
            continue;
        }
        if (r->status != RowStatus::Unmodified) {
            // Relies on original, which post and remove save before a row first becomes Modified
            // or Deleted.
            r->values = *r->original;
            r->original.reset();
            r->status = RowStatus::Unmodified;
            r->refusal.clear();
        }
        ++it;
    }
    rebuildView(current);
    fireAfterScroll();
}

} // namespace tk::dataset
