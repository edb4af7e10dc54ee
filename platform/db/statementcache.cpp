/*
 * Hands out one Query per statement text, created and given its SQL on first request only.
 */
#include "platform/db/statementcache.h"

namespace tk::db {

Query& StatementCache::statement(const QString& sql)
{
    std::unique_ptr<Query>& q = m_statements[sql];
    if (!q) {
        q = std::make_unique<Query>(m_session);
        q->setSql(sql);
    }
    return *q;
}

} // namespace tk::db
