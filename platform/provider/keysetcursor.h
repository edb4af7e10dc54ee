#pragma once

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace tk::db {
struct FieldInfo;
class Query;
} // namespace tk::db

namespace tk::dataset::detail {

// Walks an ordered selection a packet at a time without keeping a read snapshot between packets (an
// open one keeps SQLite from emptying its write-ahead log): each later packet is the rows after the
// last one sent, found again in a snapshot of its own, in the selection's order with its key as the
// last tie-breaker. So a row written meanwhile after that one is listed when the list reaches it, a
// row deleted before the list reached it is not, and no row is sent twice or passed over.
class KeysetCursor
{
public:
    // Null when the selection cannot be walked that way: it has no key, or its ORDER BY holds anything
    // but columns of its result, each named once there. `sql` is the statement without a final ';'.
    static std::unique_ptr<KeysetCursor> plan(const QString& sql, const std::vector<db::FieldInfo>& result,
                                              const QStringList& keyFields);
    ~KeysetCursor();
    KeysetCursor(const KeysetCursor&) = delete;
    KeysetCursor& operator=(const KeysetCursor&) = delete;

    // The statement of the first packet: the selection's own when its order already ends in its key.
    const QString& firstSql() const { return m_firstSql; }
    // Keeps the order of the cursor's current row, the last one a packet sends.
    void remember(const db::Query& cursor);
    // Opens the rows after the one remembered, on the session and with the parameters of `first`, the
    // cursor that read the first packet.
    db::Query& resume(db::Query& first);
    void close();

private:
    struct Term
    {
        int column; // in the result
        QString name; // quoted, as the outer statement names it
        bool descending;
    };
    KeysetCursor() = default;
    QString after(size_t term) const;

    std::vector<Term> m_terms;
    QString m_inner; // the statement without its order, wrapped by every later packet's
    QString m_orderBy;
    QString m_firstSql;
    std::vector<QVariant> m_last; // by term, as the engine held it
    std::unique_ptr<db::Query> m_next;
};

} // namespace tk::dataset::detail
