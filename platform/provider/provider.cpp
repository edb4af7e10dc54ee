#include "platform/provider/provider.h"

#include "platform/dataset/cborout.h"
#include "platform/dataset/cborvalues.h"
#include "platform/dataset/dataseterror.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/statementcache.h"
#include "platform/provider/keysetcursor.h"
#include "platform/provider/providerrows.h"
#include "platform/provider/sqlcondition.h"
#include "platform/provider/sqlfrom.h"

namespace tk::dataset {

struct Provider::Source
{
    Fields fields;
    std::vector<detail::ColumnOrigin> origins;
    std::vector<int> columns;
};

namespace {

DataSetError noSelectionToContinue(const QString& provider)
{
    return DataSetError(
        QStringLiteral("Provider '%1' has no selection open to continue; open the dataset again").arg(provider));
}

// The statement in force, ready to be wrapped as a subquery.
QString innerSql(const db::Query& q)
{
    QString sql = q.sql().trimmed();
    while (sql.endsWith(u';'))
        sql.chop(1);
    return sql;
}

} // namespace

DetailLink::DetailLink(const QString& fieldName, db::Query& query)
    : m_fieldName(fieldName)
    , m_query(query)
{
}

DetailLink& DetailLink::addDetail(const QString& fieldName, db::Query& query)
{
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
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    if (m_query.sql() != m_fromSql) {
        m_fromSql = m_query.sql();
        m_fromTable = firstFromTable(m_fromSql);
    }
    return m_fromTable;
}

DetailLink& Provider::addDetail(const QString& fieldName, db::Query& query)
{
    m_details.push_back(std::make_unique<DetailLink>(fieldName, query));
    return *m_details.back();
}

const Provider::Source& Provider::source()
{
    auto s = std::make_unique<Source>();
    s->fields = describe(&s->origins, &s->columns);
    m_source = std::move(s);
    return *m_source;
}

Fields Provider::fields()
{
    if (m_selectionOpen)
        return m_source->fields;
    return describe();
}

Fields Provider::describe(std::vector<detail::ColumnOrigin>* origins, std::vector<int>* columns)
{
    return detail::describeFields(m_query, m_details, m_keyFields, m_name, origins, m_declaredFields, columns);
}

db::Query& Provider::openCursor(bool paged, const QString& sql)
{
    // A selection fetched a packet at a time stays open while its rest is read into the held rows. On
    // the module's own connection its read snapshot would stop that connection from writing once
    // another session has written, and it would see the connection's own later inserts; a reading
    // connection of its own has neither fault.
    if (paged && m_query.session().transactionDepth() == 0) {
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
            m_readerQuery->setSql(sql);
            m_readerQuery->clearParams();
            m_readerQuery->setParamsFrom(m_query);
            m_readerQuery->open();
            return *m_readerQuery;
        }
    }
    m_query.open();
    return m_query;
}

namespace {
// Lists up to this many rows are read whole and held.
constexpr qint64 kHeldSelection = 5000;
// Rows read into the buffer at a time; a rest no longer than this is read with the first packet.
constexpr qint64 kSliceRows = 64;
} // namespace

void Provider::setCountSql(const QString& sql, const QString& countSql)
{
    m_countFor = sql;
    m_countSql = countSql;
}

void Provider::encodeRow(detail::RowReader& reader, db::Query& cursor, const Fields& fields, detail::CborOut& out)
{
    if (!m_outgoingRow) {
        reader.write(cursor, out);
        return;
    }
    RowValues row = reader.read(cursor);
    OutgoingRow outgoing(fields, row);
    m_outgoingRow(outgoing);
    writeRow(out, fields, row);
}

EncodedRows Provider::encodeRows(db::Query& cursor, const Fields& fields, const std::vector<int>& columns, qint64 count,
                                 detail::KeysetCursor* keyset)
{
    detail::CborOut out;
    detail::RowReader reader(fields, m_details, columns);
    qint64 sent = 0;
    for (; !cursor.eof() && (count < 0 || sent < count); ++sent, cursor.next()) {
        encodeRow(reader, cursor, fields, out);
        if (keyset && sent + 1 == count)
            keyset->remember(cursor);
    }
    return EncodedRows{out.take(), sent};
}

QByteArray Provider::getRecords(int count, bool fresh)
{
    if (fresh) {
        closeSelection();
        m_query.close();
        source();
        openSelection(count >= 0);
    } else if (!m_selectionOpen) {
        throw noSelectionToContinue(m_name);
    }
    finishHolding(count);
    PacketInfo info;
    info.withFields = fresh;
    QByteArray packet;
    try {
        packet = m_heldNext ? heldPacket(count, info) : readPacket(count, fresh, info);
    } catch (...) {
        closeSelection(); // no snapshot outlives a failed call
        throw;
    }
    if (info.eof)
        closeSelection();
    return packet;
}

void Provider::openSelection(bool paged)
{
    m_keyset = paged ? detail::KeysetCursor::plan(innerSql(m_query), m_query.describe(), m_keyFields) : nullptr;
    m_cursor = &openCursor(paged, m_keyset ? m_keyset->firstSql() : m_query.sql());
    if (m_cursor == &m_query)
        m_keyset.reset(); // it runs the statement as it stands, and is read out at once when large
    m_selectionOpen = true;
}

QByteArray Provider::heldPacket(int count, PacketInfo& info)
{
    const size_t held = m_heldStarts.size();
    const size_t from = *m_heldNext;
    const size_t end = count < 0 ? held : std::min(held, from + size_t(count));
    m_heldNext = end;
    info.eof = end >= held && !isHolding();
    const qsizetype start = from < held ? m_heldStarts[from] : m_held->view().size();
    const qsizetype stop = end < held ? m_heldStarts[end] : m_held->view().size();
    return writePacket(m_source->fields,
                       EncodedRows{m_held->view().sliced(start, stop - start).toByteArray(), qint64(end - from)}, info);
}

QByteArray Provider::readPacket(int count, bool fresh, PacketInfo& info)
{
    if (!fresh && !m_keyset)
        throw noSelectionToContinue(m_name);
    db::Query& cursor = fresh ? *m_cursor : m_keyset->resume(*m_cursor);
    const EncodedRows rows = encodeRows(cursor, m_source->fields, m_source->columns, count, m_keyset.get());
    info.eof = cursor.eof();
    if (fresh) {
        // Counted in the snapshot of the rows it goes out with, the count of the whole selection.
        const qint64 total = info.eof ? rows.count : countSelection(cursor);
        info.selectionCount = total;
        if (!info.eof && (total <= kHeldSelection || !m_keyset))
            startHolding(total - rows.count);
    }
    if (!info.eof && !m_heldNext)
        cursor.close(); // the next packet is found again from the last row sent, in a snapshot of its own
    return writePacket(m_source->fields, rows, info);
}

QString Provider::countSql() const
{
    if (!m_countSql.isEmpty() && m_countFor == m_query.sql())
        return m_countSql;
    return QStringLiteral("select count(*) from (\n%1\n)").arg(withoutFinalOrderBy(innerSql(m_query)));
}

// Counted in the same read snapshot as the open selection, whose SQL is the one in force.
qint64 Provider::countSelection(db::Query& cursor)
{
    if (!m_counter || &m_counter->session() != &cursor.session())
        m_counter = std::make_unique<db::Query>(cursor.session());
    db::Query& counter = *m_counter;
    counter.setSql(countSql()); // prepared again only when the statement changes
    counter.clearParams();
    counter.setParamsFrom(cursor);
    counter.open();
    const qint64 total = counter.value(0).toLongLong();
    counter.close();
    return total;
}

void Provider::startHolding(qint64 rest)
{
    m_heldNext = 0;
    m_held = std::make_unique<detail::CborOut>();
    m_holder = std::make_unique<detail::RowReader>(m_source->fields, m_details, m_source->columns);
    // On the module's own connection the cursor lives in its caller's transaction: read it now.
    if (rest <= kSliceRows || m_cursor == &m_query) {
        hold(-1);
        return;
    }
    if (!m_slices) {
        m_slices = std::make_unique<QTimer>();
        QObject::connect(m_slices.get(), &QTimer::timeout, m_slices.get(), [this] {
            try {
                hold(kSliceRows);
            } catch (...) { // nothing may leave the event loop: the call that asks for the rows tells it
                m_holdFailure = std::current_exception();
                m_slices->stop();
            }
        });
    }
    m_slices->start(0);
}

void Provider::hold(qint64 rows)
{
    db::Query& cursor = *m_cursor;
    for (qint64 n = 0; !cursor.eof() && (rows < 0 || n < rows); ++n, cursor.next()) {
        m_heldStarts.push_back(m_held->view().size());
        encodeRow(*m_holder, cursor, m_source->fields, *m_held);
    }
    if (!cursor.eof())
        return;
    cursor.close();
    m_holder.reset();
    if (m_slices)
        m_slices->stop();
}

bool Provider::isHolding() const { return m_slices && m_slices->isActive(); }

void Provider::finishHolding(qint64 count)
{
    if (m_holdFailure) {
        const std::exception_ptr failure = m_holdFailure;
        closeSelection();
        std::rethrow_exception(failure);
    }
    if (!isHolding())
        return;
    if (count < 0) {
        hold(-1);
        return;
    }
    const size_t wanted = *m_heldNext + size_t(count);
    if (m_heldStarts.size() < wanted)
        hold(qint64(wanted - m_heldStarts.size()));
}

void Provider::closeSelection()
{
    if (m_slices)
        m_slices->stop();
    if (m_selectionOpen && m_cursor)
        m_cursor->close();
    m_cursor = nullptr;
    m_selectionOpen = false;
    m_held.reset();
    m_holder.reset();
    m_heldStarts.clear();
    m_heldNext.reset();
    m_holdFailure = nullptr;
    if (m_keyset)
        m_keyset->close();
    m_keyset.reset();
}

QByteArray Provider::getParams()
{
    QByteArray bytes;
    QCborStreamWriter out(&bytes);
    const QStringList names = m_query.paramNames();
    out.startMap(1);
    out.append(QLatin1String("params"));
    out.startMap(quint64(names.size()));
    for (const QString& p : names) {
        out.append(p);
        writeVariant(out, m_query.param(p));
    }
    out.endMap();
    out.endMap();
    return bytes;
}

QByteArray Provider::rowRequest(const QByteArray& values)
{
    std::vector<int> columns;
    const Fields fields = describe(nullptr, &columns);
    const FieldValues wanted = readFieldValues(values, fields, m_name);
    if (wanted.count() == 0)
        throw DataSetError(QStringLiteral("A record request needs at least one field value"));

    QStringList conditions;
    db::Query q(m_query.session());
    for (int i = 0; i < wanted.count(); ++i) {
        const FieldDef& f = fields.at(fields.indexOf(wanted.nameAt(i)));
        conditions << sqlEquals(quoteName(f.name), f.kind, QStringLiteral("tk_w%1").arg(i));
    }
    q.setSql(QStringLiteral("select * from (\n%1\n) where %2").arg(innerSql(m_query), conditions.join(" and ")));
    q.setParamsFrom(m_query);
    for (int i = 0; i < wanted.count(); ++i)
        q.setParam(QStringLiteral("tk_w%1").arg(i), wanted.valueAt(i));

    q.open();
    return writePacket(fields, encodeRows(q, fields, columns, -1), PacketInfo{});
}

} // namespace tk::dataset
