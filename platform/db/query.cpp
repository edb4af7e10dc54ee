/*
 * Runs one prepared SQLite statement whose named parameters match without regard to case.
 * Preparing is lazy: open, execute, describe, paramNames and setParamAt prepare the statement, and
 * setSql drops it only when the text changes. A parameter's value lives either in a hash under its
 * lower-case key or in a slot at the first position of that key. bindAll takes the slot when it is
 * set, then the hash, and throws when a parameter has neither. open steps to the first row, and
 * value and storage read the current row until eof.
 */
#include "platform/db/query.h"

#include "platform/db/valuecodec.h"

#include <algorithm>
#include <sqlite3.h>

namespace tk::db {

namespace {
// Only a leading colon is stripped. ":CodOrder" gives "codorder", and a name that is already lower
// case is returned as it came.
QString key(const QString& name)
{
    // Most names come in lower case already: those are kept as they are, without a copy.
    const bool lower = std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.isUpper(); });
    if (name.startsWith(u':'))
        return lower ? name.mid(1) : name.mid(1).toLower();
    return lower ? name : name.toLower();
}
} // namespace

Query::Query(Session& session)
    : m_session(session)
{
}

Query::~Query() { sqlite3_finalize(m_stmt); }

void Query::setSql(const QString& sql)
{
    // The result ends even when the text is unchanged, and then the prepared statement and every
    // value are kept.
    close();
    if (sql == m_sql)
        return;
    // Positional values move into the hash under their keys, so they still fill a parameter of the
    // same name in the new text.
    keepPositionalByName();
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_sql = sql;
    m_fields.clear();
    m_fieldIndex.clear();
}

int Query::positionOf(const QString& key) const
{
    const qsizetype i = m_stmt ? m_stmtKeys.indexOf(key) : -1;
    // Duplicates resolve to the first one. ":a, :b, :A" gives the keys a, b, a and firsts 0, 1, 0,
    // so ":A" maps to position 0.
    return i < 0 ? -1 : m_firstOfKey[size_t(i)];
}

// The values set by position go back to the names, for a statement of other parameters.
void Query::keepPositionalByName()
{
    for (size_t i = 0; i < m_atPosition.size(); ++i)
        if (m_atPosition[i])
            m_params.insert(m_stmtKeys[qsizetype(i)], *m_atPosition[i]);
    m_atPosition.clear();
}

void Query::setParam(const QString& name, const QVariant& value)
{
    const QString k = key(name);
    // Emptying the slot lets this hash value win at the next bind, because a set slot would
    // otherwise take precedence.
    if (const int p = positionOf(k); p >= 0)
        m_atPosition[size_t(p)].reset();
    m_params.insert(k, value);
}

void Query::setParamAt(int position, const QVariant& value)
{
    prepare();
    if (position < 0 || position >= m_stmtKeys.size())
        throw DbError(QStringLiteral("Parameter position %1 out of range").arg(position), 0, m_sql);
    // The value goes to the first position of the key. In the example above, setParamAt(2, v)
    // fills both ":a" and ":A".
    m_atPosition[size_t(m_firstOfKey[size_t(position)])] = value;
}

QVariant Query::param(const QString& name) const
{
    const QString k = key(name);
    if (const int p = positionOf(k); p >= 0 && m_atPosition[size_t(p)])
        return *m_atPosition[size_t(p)];
    return m_params.value(k);
}

bool Query::hasParam(const QString& name) const
{
    const QString k = key(name);
    if (const int p = positionOf(k); p >= 0 && m_atPosition[size_t(p)])
        return true;
    return m_params.contains(k);
}

void Query::clearParams()
{
    m_params.clear();
    // The slots are emptied, not removed: their count must stay equal to the statement's parameter
    // count.
    for (auto& held : m_atPosition)
        held.reset();
}

void Query::prepare()
{
    if (m_stmt)
        return;
    if (m_sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("The query has no SQL statement"));
    const QByteArray text = m_sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_session.handle(), text.constData(), int(text.size()), &m_stmt, &tail);
    m_session.check(rc, m_sql);
    if (!m_stmt)
        throw DbError(QStringLiteral("The query has no SQL statement"), 0, m_sql);
    // "select 1;" passes, while "select 1; select 2" and "select 1;;" are refused, because what
    // follows the first statement must trim to nothing or to a single ";".
    if (tail && QByteArray(tail).trimmed() != "" && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(QStringLiteral("A query holds one statement only"), 0, m_sql);
    }
    m_stmtParams.clear();
    m_stmtKeys.clear();
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char* n = sqlite3_bind_parameter_name(m_stmt, i);
        // A plain "?" has no name. Such parameters cannot be matched by name, so the statement is
        // refused.
        if (!n) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DbError(QStringLiteral("Unnamed parameters are not supported"), 0, m_sql);
        }
        // The first character is the prefix (":", "@" or "$"), and it is dropped.
        m_stmtParams << QString::fromUtf8(n + 1);
        m_stmtKeys << m_stmtParams.back().toLower();
    }
    m_firstOfKey.clear();
    for (qsizetype i = 0; i < m_stmtKeys.size(); ++i)
        m_firstOfKey.push_back(int(m_stmtKeys.indexOf(m_stmtKeys[i])));
    m_atPosition.assign(size_t(m_stmtKeys.size()), std::nullopt);
    m_bound.assign(size_t(m_stmtKeys.size()), QByteArray());
}

QStringList Query::paramNames()
{
    prepare();
    return m_stmtParams;
}

void Query::setParamsFrom(Query& other)
{
    // Asking for other's names may prepare other, so SQL it cannot prepare throws here.
    for (const QString& p : other.paramNames())
        if (other.hasParam(p))
            setParam(p, other.param(p));
}

// Runs on a statement just prepared or reset.
void Query::bindAll()
{
    for (int i = 0; i < m_stmtKeys.size(); ++i) {
        // Each parameter binds into its own m_bound entry, even when duplicates share one value.
        if (const std::optional<QVariant>& held = m_atPosition[size_t(m_firstOfKey[size_t(i)])]) {
            bindValue(m_stmt, i + 1, *held, m_stmtParams[i], m_bound[size_t(i)]);
            continue;
        }
        const auto it = m_params.constFind(m_stmtKeys[i]);
        if (it == m_params.cend())
            throw DbError(QStringLiteral("Parameter '%1' is not set").arg(m_stmtParams[i]), 0, m_sql);
        bindValue(m_stmt, i + 1, *it, m_stmtParams[i], m_bound[size_t(i)]);
    }
}

void Query::readFields()
{
    // Fields are read once for each prepared statement. setSql clears them when the text changes.
    if (!m_fields.empty())
        return;
    const int count = sqlite3_column_count(m_stmt);
    m_fields.reserve(count);
    for (int i = 0; i < count; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        f.type = values::fieldTypeFromDeclared(QString::fromUtf8(sqlite3_column_decltype(m_stmt, i)));
        f.table = QString::fromUtf8(sqlite3_column_table_name(m_stmt, i));
        f.originName = QString::fromUtf8(sqlite3_column_origin_name(m_stmt, i));
        const QString lower = f.name.toLower();
        if (!m_fieldIndex.contains(lower)) // a later field of the same name never hides the first
            m_fieldIndex.insert(lower, i);
        m_fields.push_back(std::move(f));
    }
}

void Query::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
        return;
    }
    // On failure the statement is reset and the query marked closed before throwing. The message
    // is taken before the reset.
    m_eof = true;
    if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_session.handle()));
        sqlite3_reset(m_stmt);
        m_open = false;
        throw DbError(message, rc, m_sql);
    }
}

const std::vector<FieldInfo>& Query::describe()
{
    prepare();
    readFields();
    return m_fields;
}

void Query::open()
{
    close();
    prepare();
    bindAll();
    readFields();
    m_session.checkMayRun(m_stmt, m_sql);
    m_open = true;
    // The first row is fetched at once, so eof() straight after open means an empty result.
    step();
}

void Query::next()
{
    // Stepping a reset statement would start it over. A closed or finished query therefore does
    // nothing here.
    if (!m_open || m_eof)
        return;
    step();
}

void Query::close()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_open = false;
    m_eof = true;
}

int Query::execute()
{
    close();
    prepare();
    bindAll();
    m_session.checkMayRun(m_stmt, m_sql);
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) { }
    const int changes = sqlite3_changes(m_session.handle());
    if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_session.handle()));
        sqlite3_reset(m_stmt);
        throw DbError(message, rc, m_sql);
    }
    sqlite3_reset(m_stmt);
    return changes;
}

// Before describe or open, no fields are known and every name gives -1.
int Query::fieldIndex(const QString& name) const { return m_fieldIndex.value(name.toLower(), -1); }

void Query::requireColumn(int index) const
{
    if (!m_open || m_eof)
        throw DbError(QStringLiteral("The query has no current row"), 0, m_sql);
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("Field index %1 out of range").arg(index), 0, m_sql);
}

QVariant Query::value(int index) const
{
    requireColumn(index);
    // The variant is built according to the declared type kind of the column.
    return columnValue(m_stmt, index, m_fields[index].type.kind);
}

Query::Storage Query::storage(int index) const
{
    requireColumn(index);
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER: return Storage::Integer;
    case SQLITE_FLOAT: return Storage::Float;
    case SQLITE_TEXT: return Storage::Text;
    case SQLITE_BLOB: return Storage::Blob;
    default: return Storage::Null;
    }
}

qint64 Query::integerAt(int index) const { return sqlite3_column_int64(m_stmt, index); }

double Query::floatAt(int index) const { return sqlite3_column_double(m_stmt, index); }

QByteArrayView Query::bytesAt(int index) const
{
    const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
    // The blob pointer is taken before its size, as SQLite requires, and it stays valid only while
    // the row is current.
    return QByteArrayView(p, sqlite3_column_bytes(m_stmt, index));
}

QVariant Query::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name), 0, m_sql);
    return value(i);
}

} // namespace tk::db
