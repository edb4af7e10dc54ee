/*
 * Serves a query's rows to clients as CBOR packets, and answers parameter and record requests. A
 * fresh getRecords describes the query into a Source and opens a cursor, on a separate read-only
 * session when paging outside a transaction. Later calls go on reading that selection until eof,
 * which closes it. The first packet also carries the fields and a total count. When that packet
 * leaves rows unread and the total is at most kBufferedSelection, the rest are read at once into
 * m_buffered and handed out from there. Every row read passes through the optional outgoing-row
 * hook before encoding.
 */
#include "platform/dataset/provider.h"

#include "platform/dataset/cborvalues.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/providerrows.h"
#include "platform/dataset/sqlcondition.h"
#include "platform/dataset/sqlfrom.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tk::dataset {

// What a selection reads with: the fields as described when it opened, each column's origin, and
// the picked column indexes that readRow uses; it lives in m_source while the selection is open.
struct Provider::Source
{
    Fields fields;
    std::vector<detail::ColumnOrigin> origins;
    std::vector<int> columns;
};

namespace {

// Keys of the packet maps built by getRecords and rowRequest.
const QString kFieldsKey = QStringLiteral("fields");
const QString kRowsKey = QStringLiteral("rows");
const QString kEofKey = QStringLiteral("eof");
const QString kCountKey = QStringLiteral("count");

// The statement in force, ready to be wrapped as a subquery.
QString innerSql(const db::Query& q)
{
    // Trimming comes first so that trailing blanks don't hide a semicolon; e.g. "select * from t;
    // " becomes "select * from t", which can sit inside "select ... from (...)".
    QString sql = q.sql().trimmed();
    while (sql.endsWith(u';'))
        sql.chop(1);
    return sql;
}

void copyParams(db::Query& from, db::Query& to)
{
    // Only names that hasParam reports are copied; the others keep whatever the target holds.
    for (const QString& p : from.paramNames())
        if (from.hasParam(p))
            to.setParam(p, from.param(p));
}

} // namespace

DetailLink::DetailLink(const QString& fieldName, db::Query& query)
    : m_fieldName(fieldName)
    , m_query(query)
{
}

DetailLink& DetailLink::addDetail(const QString& fieldName, db::Query& query)
{
    // Each link lives on the heap, so the reference returned stays valid after later addDetail
    // calls and can take details of its own.
    m_details.push_back(std::make_unique<DetailLink>(fieldName, query));
    return *m_details.back();
}

Provider::Provider(const QString& name, db::Query& query)
    : m_name(name)
    , m_query(query)
{
}

Provider::~Provider() = default;

QString Provider::updateTable() const
{
    // Without an explicit update table, the first table named in the FROM of the query's current
    // SQL is used.
    return m_updateTable.isEmpty() ? firstFromTable(m_query.sql()) : m_updateTable;
}

DetailLink& Provider::addDetail(const QString& fieldName, db::Query& query)
{
    m_details.push_back(std::make_unique<DetailLink>(fieldName, query));
    return *m_details.back();
}

const Provider::Source& Provider::source()
{
    // Each call describes the query anew and replaces m_source, so a reference from an earlier
    // call no longer refers to a live Source.
    auto s = std::make_unique<Source>();
    s->fields = describe(&s->origins, &s->columns);
    m_source = std::move(s);
    return *m_source;
}

Fields Provider::fields()
{
    // While a selection is open, callers get the fields its rows are read with, even if the
    // query's SQL has changed since.
    if (m_selectionOpen)
        return m_source->fields;
    return describe();
}

Fields Provider::describe(std::vector<detail::ColumnOrigin>* origins, std::vector<int>* columns)
{
    std::vector<int> picked;
    Fields fields = detail::describeFields(m_query, m_details, m_keyFields, m_name, origins, m_declaredFields, &picked);
    // picked is filled by describeFields and handed out only if the caller asked for it.
    if (columns)
        *columns = std::move(picked);
    return fields;
}

db::Query& Provider::openCursor(bool paged)
{
    // A selection fetched a packet at a time stays open between calls. On the module's own connection
    // its read snapshot would stop that connection from writing once another session has written,
    // and it would see the connection's own later inserts; a reading connection of its own has
    // neither fault.
    if (paged && m_query.session().transactionDepth() == 0) {
        // The reader session is made once and kept for later paged selections; it copies the
        // module connection's settings, but read-only and without creating the database.
        if (!m_reader) {
            db::SessionSettings settings = m_query.session().settings();
            settings.readOnly = true;
            settings.createIfMissing = false;
            try {
                m_reader = std::make_unique<db::Session>(settings);
                m_readerQuery = std::make_unique<db::Query>(*m_reader);
            } catch (const db::DbError&) {
                m_reader.reset(); // e.g. a database in memory: read on the module's connection
            }
        }
        if (m_reader) {
            // Params are cleared first so that values from the previous selection don't linger;
            // then the module query's current SQL and values are used.
            m_readerQuery->setSql(m_query.sql());
            m_readerQuery->clearParams();
            copyParams(m_query, *m_readerQuery);
            m_readerQuery->open();
            return *m_readerQuery;
        }
    }
    // Unpaged reads, and reads inside a transaction, use the module's own query and so see that
    // transaction's writes.
    m_query.open();
    return m_query;
}

namespace {
// Lists up to this many rows are read whole at their first packet.
constexpr qint64 kBufferedSelection = 5000;
} // namespace

QCborArray Provider::readRows(db::Query& cursor, const Fields& fields, const std::vector<int>& columns, qint64 count)
{
    QCborArray rows;
    // A count below zero reads to the end; e.g. count 100 with 250 rows left returns 100 and
    // leaves the cursor on the 101st.
    for (qint64 sent = 0; !cursor.eof() && (count < 0 || sent < count); ++sent, cursor.next()) {
        RowValues row = detail::readRow(cursor, fields, m_details, columns);
        if (m_outgoingRow) {
            OutgoingRow out(fields, row);
            m_outgoingRow(out);
        }
        rows.append(encodeRow(fields, row));
    }
    return rows;
}

// count < 0 asks for every row; fresh starts a new selection.
QCborMap Provider::getRecords(int count, bool fresh)
{
    // Whatever was open before is dropped, and the query is reopened from its current SQL; only a
    // count >= 0 gets a paged cursor.
    if (fresh) {
        closeSelection();
        m_query.close();
        source();
        m_cursor = &openCursor(count >= 0);
        m_selectionOpen = true;
    } else if (!m_selectionOpen || (m_bufferedNext < 0 && !m_cursor->isOpen())) {
        throw DataSetError(QStringLiteral("Provider '%1' has no selection open to continue; open the dataset again")
                               .arg(m_name));
    }
    QCborMap packet;
    QCborArray rows;
    bool eof;
    if (m_bufferedNext >= 0) {
        // E.g. 1200 buffered, next at 1000, count 500: end is 1200, so 200 rows are sent and eof
        // is true.
        const qsizetype end = count < 0 ? m_buffered.size() : qMin(m_buffered.size(), m_bufferedNext + count);
        for (; m_bufferedNext < end; ++m_bufferedNext)
            rows.append(m_buffered.at(m_bufferedNext));
        eof = m_bufferedNext >= m_buffered.size();
    } else {
        db::Query& cursor = *m_cursor;
        rows = readRows(cursor, m_source->fields, m_source->columns, count);
        eof = cursor.eof();
        if (fresh) {
            packet.insert(kFieldsKey, encodeFields(m_source->fields));
            qint64 total = rows.size();
            if (!eof) { // counted in the same read snapshot as the open selection
                db::Query counter(cursor.session());
                // The statement runs wrapped as a subquery with the same parameters, on the
                // cursor's own session.
                counter.setSql(QStringLiteral("select count(*) from (\n%1\n)").arg(innerSql(cursor)));
                copyParams(cursor, counter);
                counter.open();
                total = counter.value(0).toLongLong();
            }
            packet.insert(kCountKey, total);
            // E.g. a first packet of 100 out of 3000 buffers the other 2900 and closes the cursor,
            // so no cursor stays open between calls; eof stays false, so the selection remains
            // open.
            if (!eof && total <= kBufferedSelection) {
                m_buffered = readRows(cursor, m_source->fields, m_source->columns, -1);
                m_bufferedNext = 0;
                cursor.close();
            }
        }
    }
    packet.insert(kRowsKey, rows);
    packet.insert(kEofKey, eof);
    // After the last packet, a call that is not fresh throws.
    if (eof)
        closeSelection();
    return packet;
}

void Provider::closeSelection()
{
    if (m_selectionOpen && m_cursor)
        m_cursor->close();
    m_cursor = nullptr;
    m_selectionOpen = false;
    m_buffered = QCborArray();
    // -1 means rows come from the cursor, not from m_buffered.
    m_bufferedNext = -1;
}

QCborMap Provider::getParams()
{
    QCborMap params;
    for (const QString& p : m_query.paramNames())
        params.insert(p, encodeVariant(m_query.param(p)));
    QCborMap m;
    m.insert(QStringLiteral("params"), params);
    return m;
}

QCborMap Provider::rowRequest(const QCborMap& values)
{
    std::vector<int> columns;
    // The description is made anew, apart from any open selection, and every matching row is read
    // in a single packet.
    const Fields fields = describe(nullptr, &columns);
    FieldValues wanted;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString name = it.key().toString();
        const int i = fields.indexOf(name);
        // Values are stored under the field's own spelling and decoded by its kind; nested DataSet
        // fields can't be matched.
        if (i < 0 || fields.at(i).kind == FieldKind::DataSet)
            throw DataSetError(QStringLiteral("'%1' is not a field of provider '%2'").arg(name, m_name));
        wanted.set(fields.at(i).name, decodeValue(fields.at(i), it.value()));
    }
    if (wanted.count() == 0)
        throw DataSetError(QStringLiteral("A record request needs at least one field value"));

    QStringList conditions;
    db::Query q(m_query.session());
    for (int i = 0; i < wanted.count(); ++i) {
        const FieldDef& f = fields.at(fields.indexOf(wanted.nameAt(i)));
        // Each value binds as tk_w<i>, i being its position in wanted; these are set after the
        // query's own parameters are copied.
        conditions << sqlEquals(quoteName(f.name), f.kind, QStringLiteral("tk_w%1").arg(i));
    }
    q.setSql(QStringLiteral("select * from (\n%1\n) where %2").arg(innerSql(m_query), conditions.join(" and ")));
    copyParams(m_query, q);
    for (int i = 0; i < wanted.count(); ++i)
        q.setParam(QStringLiteral("tk_w%1").arg(i), wanted.valueAt(i));

    q.open();
    const QCborArray rows = readRows(q, fields, columns, -1);
    QCborMap packet;
    packet.insert(kFieldsKey, encodeFields(fields));
    packet.insert(kRowsKey, rows);
    packet.insert(kEofKey, true);
    return packet;
}

} // namespace tk::dataset
