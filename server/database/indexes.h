#pragma once

#include <QStringList>

namespace tk::db {
class Session;
}

namespace tk::server {

// Creates every index of the delivered layout that the database lacks (a database made before the
// index was added), all in one transaction, and makes the multi-column keys unique. A key whose rows
// are not unique keeps a plain index and its rows as they are; the answer names those rows (each line
// "items (C_CodOrder, C_SeqItem) = (1, 1): 2 rows"), which are also logged.
QStringList EnsureIndexes(tk::db::Session& session);

} // namespace tk::server
