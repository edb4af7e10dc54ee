#pragma once

#include <QString>

namespace tk::dataset {

// The table named first in the FROM clause of a select ("select * from items i join ..." gives
// "items"), without quotes or schema; empty when the clause starts with a subquery or there is none.
// String literals, quoted names, comments and parenthesised parts are skipped.
QString firstFromTable(const QString& sql);

// The statement without the ORDER BY clause it ends with, for counting its rows, which a sort only
// slows; unchanged when it has none, or when a LIMIT follows. Parts skipped as for firstFromTable.
QString withoutFinalOrderBy(const QString& sql);

// The terms of the ORDER BY clause the statement ends with ("c_nome desc, c_codcli"); empty when it
// has none, or when a LIMIT follows.
QString finalOrderBy(const QString& sql);

// The name quoted for SQL ("C_Nome" -> "\"C_Nome\"").
QString quoteName(const QString& name);

} // namespace tk::dataset
