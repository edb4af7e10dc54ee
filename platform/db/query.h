#pragma once

#include "platform/db/session.h"
#include "platform/values/fieldtype.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace tk::db {

struct FieldInfo
{
    QString name; // as the result spells it
    values::FieldType type; // from the declared type of the column it comes from
    QString table; // the table it comes from, empty for an expression
    QString originName; // the column's name as that table declares it
};

// An SQL statement with named parameters on a session. Parameters are matched by name without
// regard to case (":CodOrder" is filled by "codorder"); a parameter left unset is an error, never a
// silent NULL. A select is opened and walked row by row; other statements are executed.
class Query
{
public:
    explicit Query(Session& session);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Session& session() const { return m_session; }

    void setSql(const QString& sql);
    void setSqlLines(const QStringList& lines) { setSql(lines.join(u'\n')); }
    QString sql() const { return m_sql; }

    void setParam(const QString& name, const QVariant& value);
    // Sets the parameter at a 0-based position of paramNames(): for a caller that fills the same
    // parameters again and again and has looked their positions up once.
    void setParamAt(int position, const QVariant& value);
    QVariant param(const QString& name) const;
    bool hasParam(const QString& name) const;
    void clearParams();
    // The parameters the statement names, as it spells them, without the colon.
    QStringList paramNames();
    // Sets every parameter of `other`'s statement that `other` has a value for, to that value.
    void setParamsFrom(Query& other);

    // The result's fields without running the statement (parameters need not be set).
    const std::vector<FieldInfo>& describe();

    void open();
    bool isOpen() const { return m_open; }
    bool eof() const { return m_eof; }
    void next();
    void close();
    // Executes a statement that returns no rows (or ignores them); returns the rows it changed.
    int execute();

    int fieldCount() const { return int(m_fields.size()); }
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // without regard to case; -1 when absent
    QVariant value(int index) const;
    // Throws when the result has no such field.
    QVariant value(const QString& name) const;

    // A column of the current row as the engine holds it, without a QVariant: for a caller that
    // writes it straight on. Valid while the row stays current; index checked as value() checks it.
    enum class Storage { Null, Integer, Float, Text, Blob };
    Storage storage(int index) const;
    qint64 integerAt(int index) const;
    double floatAt(int index) const;
    QByteArrayView bytesAt(int index) const; // UTF-8 for text

private:
    void prepare();
    void bindAll();
    void requireColumn(int index) const;
    void readFields();
    void step();

    Session& m_session;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    // The position holding the value of a parameter set by position (bound at every run without
    // hashing its name); -1 when the statement is not prepared or does not name it.
    int positionOf(const QString& key) const;
    void keepPositionalByName();

    QHash<QString, QVariant> m_params; // lower-case name -> value
    QStringList m_stmtParams; // the statement's parameters in order, as it spells them
    QStringList m_stmtKeys; // the same in lower case, as m_params holds them
    std::vector<int> m_firstOfKey; // by parameter: the first one of the same key, which holds its value
    std::vector<std::optional<QVariant>> m_atPosition; // by parameter; set at the first of its key only
    std::vector<QByteArray> m_bound; // by parameter: the text or bytes bound to it, held for the engine
    std::vector<FieldInfo> m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case name -> first index
    bool m_open = false;
    bool m_eof = true;
};

} // namespace tk::db
