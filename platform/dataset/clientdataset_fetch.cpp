/*
 * Loads rows into the dataset's row store (m_rows) and its filtered view (m_view), either from a
 * provider or from a given packet. openFromPacket installs the fields, builds each row with its
 * calculated fields, then resetRows swaps in the new rows and emits the reset signals. Later
 * packets come through fetchPacket and appendFetched, and takeSelectionCount keeps the server's
 * row count so that selectionCount can answer without fetching everything. refresh and
 * refreshRecord read the data again, and rebuildView recomputes the view from rows already held.
 */
#include "platform/dataset/cborvalues.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/provideraccess.h"
#include "platform/dataset/values.h"

namespace tk::dataset {

namespace {
// Caps the room takeSelectionCount reserves: a selection of 10,000,000 rows reserves 4,000,000.
constexpr qint64 kMaxReservedRows = 4'000'000;
// A whole selection is asked for in parts of this many rows while the server holds the selection:
// the server reads the next part while the client decodes this one, instead of the two taking turns
// over one large packet.
constexpr int kWholeInParts = 128;
} // namespace

// Throws when either the access object or the provider name is missing.
ProviderAccess& ClientDataSet::access() const
{
    if (!m_access || m_providerName.isEmpty())
        throw DataSetError(QStringLiteral("The %1 has no provider").arg(label()));
    return *m_access;
}

// Data fields flagged as calculated are dropped and m_calcDefs go last, which calculate() relies
// on. Everything is built in locals and assigned only after the name check and filter.bind, so a
// throw leaves the fields and filter as they were.
void ClientDataSet::installFields(const Fields& dataFields)
{
    RowFilter filter = m_filter;
    Fields fields;
    for (const FieldDef& f : dataFields)
        if (!f.calculated)
            fields.append(f);
    for (const FieldDef& f : m_calcDefs) {
        if (fields.contains(f.name))
            throw DataSetError(QStringLiteral("Calculated field '%1' has the name of a data field").arg(f.name));
        fields.append(f);
    }
    filter.bind(fields);
    m_fields = std::move(fields);
    // Invalidates positions cached against the old field list, such as those kept by positionsOf.
    ++m_fieldsVersion;
    m_filter = std::move(filter);
}

std::unique_ptr<DataSetRow> ClientDataSet::makeRow(RowValues values)
{
    auto row = std::make_unique<DataSetRow>();
    row->values = std::move(values);
    // Pads a short row with nulls or cuts a long one, so calculate() can index every field.
    row->values.resize(size_t(m_fields.count()));
    calculate(row->values);
    return row;
}

std::vector<std::unique_ptr<DataSetRow>> ClientDataSet::makeRows(std::vector<RowValues> values)
{
    std::vector<std::unique_ptr<DataSetRow>> rows;
    rows.reserve(values.size());
    for (RowValues& r : values)
        rows.push_back(makeRow(std::move(r)));
    return rows;
}

// If building the rows throws, for instance from a calculation handler, the previous fields are
// put back before rethrowing.
void ClientDataSet::openFromPacket(DataPacket packet, bool fromProvider)
{
    Fields previous = m_fields;
    installFields(packet.fields);
    // Cleared here; loadFromMasterRow sets it again after a nested open.
    m_fieldsFrom.reset();
    std::vector<std::unique_ptr<DataSetRow>> rows;
    try {
        rows = makeRows(std::move(packet.rows));
    } catch (...) {
        m_fields = std::move(previous);
        ++m_fieldsVersion;
        throw;
    }
    resetRows(std::move(rows), packet.selectionCount, fromProvider, packet.eof);
}

void ClientDataSet::resetRows(std::vector<std::unique_ptr<DataSetRow>> rows, qint64 selectionCount, bool fromProvider,
                              bool eof)
{
    emit aboutToReset();
    const qint64 fetched = qint64(rows.size());
    m_rows = std::move(rows);
    m_view.clear();
    for (auto& r : m_rows)
        if (passesFilter(r->values))
            m_view.push_back(r.get());
    m_editRow = nullptr;
    m_buffer.clear();
    m_allFetched = !fromProvider || eof;
    m_fetchedCount = fetched;
    // A known count, or having everything, makes the fetched count a valid start. Otherwise -1
    // marks it unknown. Example: 50 rows with selectionCount 1000 sets 50 here, then
    // takeSelectionCount replaces it with 1000.
    m_serverCount = selectionCount >= 0 || m_allFetched ? fetched : -1;
    if (fromProvider)
        takeSelectionCount(selectionCount);
    // The first row is current when there is one; bof is set even then.
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    setState(State::Browse);
    emit resetDone();
    emit currentChanged(m_current);
}

void ClientDataSet::open()
{
    if (isActive())
        return;
    // A nested dataset gets its rows from the master's current row, never from a provider.
    if (m_master)
        throw DataSetError(QStringLiteral("The %1 opens with its master dataset").arg(label()));
    openFromPacket(fetchFirst(nullptr), true);
    fireAfterScroll();
}

DataPacket ClientDataSet::fetchFirst(const Fields* known)
{
    // A packet size of zero or more means one packet now and the rest on demand.
    if (m_packetRecords >= 0)
        return readPacket(access().getRecords(m_providerName, m_packetRecords, true), known);
    // A negative packet size wants the whole selection. Example: 300 counted rows come as 128 and
    // 128, then a short part of 44 ends the loop; a final request for all (-1) follows only if eof
    // is still unset.
    DataPacket whole = readPacket(access().getRecords(m_providerName, kWholeInParts, true), known);
    const auto append = [&](int count) {
        DataPacket more = readPacket(access().getRecords(m_providerName, count, false), &whole.fields);
        whole.rows.insert(whole.rows.end(), std::make_move_iterator(more.rows.begin()),
                          std::make_move_iterator(more.rows.end()));
        whole.eof = more.eof;
        return more.rows.size();
    };
    // A packet that tells the count comes from a selection the server holds: the parts while they
    // come full, then the rest at once, as a selection too large to hold comes.
    if (whole.selectionCount >= 0)
        while (!whole.eof && append(kWholeInParts) == size_t(kWholeInParts)) { }
    if (!whole.eof)
        append(-1);
    // The size is only known once everything has arrived; -1 leaves it unknown.
    whole.selectionCount = whole.eof ? qint64(whole.rows.size()) : -1;
    return whole;
}

void ClientDataSet::createDataSet(const Fields& fields)
{
    if (isActive())
        close();
    DataPacket empty;
    empty.fields = fields;
    // Not from a provider, so resetRows marks every row fetched.
    openFromPacket(empty, false);
}

void ClientDataSet::close()
{
    if (!isActive())
        return;
    emit aboutToReset();
    m_rows.clear();
    m_view.clear();
    m_editRow = nullptr;
    m_buffer.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_allFetched = true;
    m_serverCount = m_fetchedCount = 0;
    // Set directly, so stateChanged is emitted here rather than through setState.
    m_state = State::Inactive;
    emit resetDone();
    emit stateChanged();
    emit currentChanged(-1);
}

void ClientDataSet::refresh()
{
    requireBrowse("refresh");
    if (m_master)
        return;
    // Pending changes would be lost when the rows are replaced.
    if (changeCount() > 0)
        throw DataSetError(
            QStringLiteral("The %1 has changes not applied; apply or cancel them before refreshing").arg(label()));
    // Keys are saved by name rather than index, since reopening reinstalls the fields.
    QVariantList keys;
    QStringList keyNames;
    if (m_current >= 0) {
        for (int i = 0; i < m_fields.count(); ++i) {
            if (m_fields.at(i).key) {
                keyNames << m_fields.at(i).name;
                keys << m_view[size_t(m_current)]->values[size_t(i)];
            }
        }
    }
    const qint64 hadFetched = m_fetchedCount;
    openFromPacket(fetchFirst(&m_fields), true);
    if (!keyNames.isEmpty()) {
        std::vector<int> keyFields;
        for (const QString& name : keyNames)
            keyFields.push_back(m_fields.indexOf(name));
        const auto isCurrent = [&](int r) {
            for (size_t k = 0; k < keyFields.size(); ++k)
                if (!sameValue(m_view[size_t(r)]->values[size_t(keyFields[k])], keys[int(k)]))
                    return false;
            return true;
        };
        // On to the packet that holds the current row, when it lay beyond the first; no further than
        // the rows that were here, as the row may be gone.
        int r = 0;
        // Scanning resumes at r after each fetch instead of starting over. Example: 150 rows
        // fetched in packets of 50 and current at 120: after the refresh only 50 are held, so two
        // fetchMore calls bring the count back to 150 and the row is found. Once the count reaches
        // the old one the search stops.
        for (;;) {
            while (r < recordCount() && !isCurrent(r))
                ++r;
            if (r < recordCount() || m_fetchedCount >= hadFetched || !fetchMore())
                break;
        }
        // If the row is not found, the first row set by resetRows stays current.
        if (r < recordCount())
            setCurrent(r, false);
    }
    fireAfterScroll();
}

void ClientDataSet::refreshRecord()
{
    requireBrowse("refresh a record of");
    if (m_current < 0)
        throw DataSetError(QStringLiteral("The %1 has no current record to refresh").arg(label()));
    DataSetRow* row = m_view[size_t(m_current)];
    // Replacing the values would discard a pending change.
    if (row->status != RowStatus::Unmodified)
        throw DataSetError(QStringLiteral("The current record of the %1 has changes not applied").arg(label()));
    bool hasKey = false;
    for (const FieldDef& f : m_fields)
        hasKey = hasKey || f.key;
    FieldValues wanted;
    for (int i = 0; i < m_fields.count(); ++i) {
        const FieldDef& f = m_fields.at(i);
        // With key fields, only the keys identify the row. Without them, every plain field is
        // sent, leaving out calculated, nested, blob and memo fields.
        const bool usable =
            hasKey ? f.key : !f.calculated && !f.isDataSet() && f.kind != ValueKind::Blob && f.kind != ValueKind::Memo;
        if (usable)
            wanted.set(f.name, row->values[size_t(i)]);
    }
    const DataPacket packet =
        readPacket(access().rowRequest(m_providerName, writeFieldValues(m_fields, wanted)), &m_fields);
    if (packet.rows.empty())
        throw DataSetError(QStringLiteral("Record not found"));
    // Only the first returned row is used; it is recalculated before it replaces the values.
    RowValues values = packet.rows.front();
    values.resize(size_t(m_fields.count()));
    calculate(values);
    row->values = std::move(values);
    emit rowChanged(m_current);
    // The refreshed values may no longer pass the filter, which removes the row from view.
    hideIfFiltered(m_current);
}

void ClientDataSet::appendFetched(std::vector<RowValues> rows)
{
    std::vector<std::unique_ptr<DataSetRow>> made;
    made.reserve(rows.size());
    // Every fetched row is stored, but only those passing the filter are appended to the view,
    // reported as one inserted range.
    for (RowValues& r : rows)
        made.push_back(makeRow(std::move(r)));
    std::vector<DataSetRow*> visible;
    for (auto& r : made) {
        if (passesFilter(r->values))
            visible.push_back(r.get());
        m_rows.push_back(std::move(r));
    }
    if (visible.empty())
        return;
    const int first = recordCount();
    const int last = first + int(visible.size()) - 1;
    emit rowsAboutToBeInserted(first, last);
    m_view.insert(m_view.end(), visible.begin(), visible.end());
    emit rowsInserted(first, last);
    // Rows becoming visible in an empty view make the first one current.
    if (m_current < 0)
        setCurrent(0, false);
}

bool ClientDataSet::fetchPacket(int rows)
{
    // Returns true for any packet asked for, even one that adds no visible rows.
    if (!isActive() || m_allFetched)
        return false;
    DataPacket packet = readPacket(access().getRecords(m_providerName, rows, false), &m_fields);
    takeSelectionCount(packet.selectionCount);
    m_fetchedCount += qint64(packet.rows.size());
    // A packet without rows that claims more would have every loop over the packets ask forever.
    m_allFetched = packet.eof || packet.rows.empty();
    appendFetched(std::move(packet.rows));
    return true;
}

// Result is the visible rows plus those the server still holds. Example: 1000 on the server, 200
// fetched, 180 visible gives 800 + 180 = 980.
qint64 ClientDataSet::selectionCount()
{
    if (m_allFetched)
        return recordCount();
    if (m_serverCount < 0) // a packet of no rows brings the count of a large selection
        takeSelectionCount(readPacket(access().getRecords(m_providerName, 0, false), &m_fields).selectionCount);
    // An unknown count (-1) clamps to zero, leaving just the visible rows.
    return std::max<qint64>(0, m_serverCount - m_fetchedCount) + recordCount();
}

void ClientDataSet::takeSelectionCount(qint64 count)
{
    if (count < 0) // the packet does not tell
        return;
    m_serverCount = count;
    // Room for the whole selection at once: growing a large cache step by step would stall the
    // packets that move it (on a 100,000-row list by milliseconds).
    const size_t expected = size_t(std::min<qint64>(count, kMaxReservedRows));
    // Reservation only grows the containers and never shrinks them.
    if (expected > m_rows.size()) {
        m_rows.reserve(expected);
        m_view.reserve(expected);
    }
}

bool ClientDataSet::fetchMore() { return fetchPacket(m_packetRecords); }

// Clamped to at least 1, so 0 (count only) and -1 (everything) cannot be asked for here.
bool ClientDataSet::fetchMore(int rows) { return fetchPacket(std::max(rows, 1)); }

void ClientDataSet::fetchAll()
{
    // The rest in one packet: a long list in packets of a screenful would take a round trip each.
    while (fetchPacket(-1)) { }
}

void ClientDataSet::rebuildView(DataSetRow* keepCurrent)
{
    emit aboutToReset();
    m_view.clear();
    int current = -1;
    for (auto& r : m_rows) {
        // Deleted rows never return to the view, but the row being edited stays even if it fails
        // the filter.
        if (r->status == RowStatus::Deleted || !(r.get() == m_editRow || passesFilter(r->values)))
            continue;
        if (r.get() == keepCurrent)
            current = int(m_view.size());
        m_view.push_back(r.get());
    }
    // keepCurrent keeps its new position when it is still shown; otherwise the first row becomes
    // current.
    m_current = current >= 0 ? current : (m_view.empty() ? -1 : 0);
    // bof and eof change only for an empty view.
    if (m_view.empty())
        m_bof = m_eof = true;
    emit resetDone();
    emit currentChanged(m_current);
}

} // namespace tk::dataset
