#pragma once

#include <QString>

namespace tk::db {

class Session;

struct RebuildOutcome
{
    qint64 rowsKept = 0;
    // -1 when the damaged table could not even be counted.
    qint64 rowsLost = 0;
    // The old table's pages could not be freed and lie unused until the database is compacted.
    bool pagesLeft = false;
};

// Rebuilds a table whose pages are damaged from the rows that can still be read, each kept with its
// row id and stored values, and creates its indexes and triggers anew. The rows are read first; the
// table is then replaced in one transaction. Dropping a table frees its pages and its indexes'
// pages one by one, which fails on a page whose header is damaged; such a table and its indexes are
// taken out of the schema instead, and their pages are left for a compaction to reclaim. Call it
// outside any transaction of the session.
RebuildOutcome rebuildTable(Session& session, const QString& table);

} // namespace tk::db
