#pragma once

#include "platform/dataset/packet.h"
#include "platform/provider/providerhooks.h"

#include <QByteArray>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tk::db {
class Query;
class Session;
class StatementCache;
} // namespace tk::db

namespace tk::dataset {

namespace detail {
struct ColumnOrigin;
class CborOut;
class KeysetCursor;
class RowReader;
} // namespace detail

enum class UpdateMode {
    WhereKeyOnly, // a changed or deleted row is found by its key columns
    WhereAll // ... by every value its table's columns had when fetched
};

// A detail query whose rows travel nested in each master row, as a field of kind DataSet named
// fieldName. Its parameters are filled from the master row's fields of the same names (without
// regard to case); a parameter without such a field keeps the value set on the query.
class DetailLink
{
public:
    DetailLink(const QString& fieldName, db::Query& query);
    DetailLink& addDetail(const QString& fieldName, db::Query& query);

    const QString& fieldName() const { return m_fieldName; }
    db::Query& query() const { return m_query; }
    const std::vector<std::unique_ptr<DetailLink>>& details() const { return m_details; }

private:
    QString m_fieldName;
    db::Query& m_query;
    std::vector<std::unique_ptr<DetailLink>> m_details;
};

// Serves the rows of a query owned elsewhere as data packets and resolves change batches into the
// first table of its FROM clause. The query's SQL and parameters may change between fetches; a fresh
// fetch uses whatever is in force then, a continuing fetch goes on through the selection it opened.
// No read snapshot stays open between calls for long, since an open one keeps SQLite from emptying its
// write-ahead log. A selection small enough is read whole and held: its first packet goes out first,
// and the rest is read just after, a slice at a time on the provider's thread, unless the next call
// needs it sooner. A larger one is found again at each packet from the last row sent (see
// KeysetCursor); one whose order that cannot follow is held like a small one.
class Provider
{
public:
    Provider(const QString& name, db::Query& query);
    ~Provider();
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    const QString& name() const { return m_name; }
    db::Query& query() const { return m_query; }

    void setKeyFields(const QStringList& fields) { m_keyFields = fields; }
    const QStringList& keyFields() const { return m_keyFields; }
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    UpdateMode updateMode() const { return m_updateMode; }
    // The fields its packets carry, in this order, whatever further columns a statement selects;
    // empty: every column of the statement.
    void setDeclaredFields(const QStringList& fields) { m_declaredFields = fields; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // The table changes go to; by default the first table of the FROM clause of the SQL in force.
    void setUpdateTable(const QString& table) { m_updateTable = table; }
    QString updateTable() const;

    DetailLink& addDetail(const QString& fieldName, db::Query& query);

    // A statement that counts the selection of `sql` with the same parameters, for a selection whose
    // own statement is slow to count (one that joins tables adding no rows, say). It serves while the
    // query's SQL is `sql`; otherwise the statement in force is counted as a subquery.
    void setCountSql(const QString& sql, const QString& countSql);
    // The statement counting the selection of the SQL in force.
    QString countSql() const;

    void setBeforeChange(BeforeChangeHook hook) { m_beforeChange = std::move(hook); }
    void setOutgoingRow(OutgoingRowHook hook) { m_outgoingRow = std::move(hook); }

    // The fields of the SQL in force: keys flagged, nested detail fields last.
    Fields fields();

    // A packet of at most `count` rows (all when count < 0). `fresh` starts the selection over with
    // the SQL and parameters in force and puts the fields and the count of the whole selection into
    // the packet; otherwise the packet continues the selection the last fresh fetch opened.
    QByteArray getRecords(int count, bool fresh);
    // Writes a change batch in one transaction. When more than maxErrors changes are refused
    // (maxErrors < 0: no limit) nothing of the batch is kept. DataSetError for a malformed batch or
    // one naming a field the provider does not have.
    QByteArray applyUpdates(const QByteArray& delta, int maxErrors);
    // The query's parameters with their current values: {"params": {name: value}}.
    QByteArray getParams();
    // The rows of the SQL in force whose fields equal the given values (NULL equal to NULL), as a
    // packet with its fields; used to read one record again by its key.
    QByteArray rowRequest(const QByteArray& values);
    // Ends a selection left open by packet-wise fetching.
    void closeSelection();
    // Reads into the buffer now, of a selection being held, the rows of the next packet of `count`
    // (all that are left when negative); the rest goes on being read between calls.
    void finishHolding(qint64 count = -1);

private:
    friend class Resolver;
    struct Source;
    const Source& source();
    void openSelection(bool paged);
    db::Query& openCursor(bool paged, const QString& sql);
    QByteArray heldPacket(int count, PacketInfo& info);
    QByteArray readPacket(int count, bool fresh, PacketInfo& info);
    // At most `count` rows (every row left when negative), as a packet carries them; columns as
    // describe() gave them. Without an outgoing-row hook they go from the cursor into the packet
    // without being kept. The keyset, when given, remembers the last of `count` rows.
    EncodedRows encodeRows(db::Query& cursor, const Fields& fields, const std::vector<int>& columns, qint64 count,
                           detail::KeysetCursor* keyset = nullptr);
    // The cursor's current row, as a packet carries it, the outgoing-row hook having seen it.
    void encodeRow(detail::RowReader& reader, db::Query& cursor, const Fields& fields, detail::CborOut& out);
    Fields describe(std::vector<detail::ColumnOrigin>* origins = nullptr, std::vector<int>* columns = nullptr);
    // The rows of the selection, counted in the read snapshot of the open cursor.
    qint64 countSelection(db::Query& cursor);
    void startHolding(qint64 rest); // the rest of a selection too small to keep a snapshot open for
    void hold(qint64 rows); // from the open cursor into the held rows; all that are left when negative
    bool isHolding() const; // the rest of a held selection is still being read

    QString m_name;
    db::Query& m_query;
    QStringList m_keyFields;
    QStringList m_declaredFields;
    UpdateMode m_updateMode = UpdateMode::WhereKeyOnly;
    bool m_readOnly = false;
    QString m_updateTable;
    // The first table of the FROM clause of the SQL last asked about, worked out once per statement.
    mutable QString m_fromSql, m_fromTable;
    std::vector<std::unique_ptr<DetailLink>> m_details;
    BeforeChangeHook m_beforeChange;
    OutgoingRowHook m_outgoingRow;
    std::unique_ptr<Source> m_source; // fields of the selection being fetched
    std::unique_ptr<db::Session> m_reader; // holds a selection fetched a packet at a time
    std::unique_ptr<db::Query> m_readerQuery;
    std::unique_ptr<db::Query> m_counter; // counts a selection on the session reading it
    db::Query* m_cursor = nullptr; // the query that read the open selection's first packet
    std::unique_ptr<detail::KeysetCursor> m_keyset; // finds the later packets of a large selection
    bool m_selectionOpen = false;
    // A selection small enough is read whole and served from here, so that no read snapshot stays open
    // for longer than reading it takes (an open one keeps SQLite from emptying its log). Its rows are
    // held as their packets carry them, encoded once.
    std::unique_ptr<detail::CborOut> m_held;
    std::vector<qsizetype> m_heldStarts; // where each held row begins
    std::optional<size_t> m_heldNext; // the next held row to send; empty: the selection is not held
    std::unique_ptr<detail::RowReader> m_holder; // reads the rows being held
    std::unique_ptr<QTimer> m_slices; // runs while the rest is being read into the held rows
    std::exception_ptr m_holdFailure; // why reading the rest stopped, for the next call to tell
    QString m_countFor, m_countSql;
    std::unique_ptr<db::StatementCache> m_writes; // changes are written with, kept from batch to batch
};

} // namespace tk::dataset
