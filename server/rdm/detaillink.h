#pragma once

#include "platform/db/query.h"

#include <QList>
#include <QString>
#include <utility>

namespace tk::server {

// A detail query nested in the packet of its master: for every master row its parameters take the
// values of that row's fields, it runs, and its rows travel in the master row's nested dataset
// field, named after the detail query. A master's links are listed in the order of its nested fields.
struct DetailLink
{
    tk::db::Query* master = nullptr;
    tk::db::Query* detail = nullptr;
    QString nestedField;
    QList<std::pair<QString, QString>> paramFromField; // detail parameter, master field
};

} // namespace tk::server
