#pragma once

namespace tk::db {
class Session;
}

namespace tk::server {

// Creates every index of the delivered layout that the database lacks (a database made before the
// index was added), all in one transaction. Indexes already there are left as they are.
void EnsureIndexes(tk::db::Session& session);

} // namespace tk::server
