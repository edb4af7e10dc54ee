#pragma once

#include <QString>

namespace tk::db {

// Takes the pages of the schema table whose headers are damaged out of its b-tree, in a database file
// that no session has open (a copy: never the live file). The schema rows on those pages are lost;
// every other row of the schema can be read again. Returns how many pages were taken out; throws
// DbError when the schema's root page itself is damaged or the file cannot be read or written.
int unlinkDamagedSchemaPages(const QString& file);

} // namespace tk::db
