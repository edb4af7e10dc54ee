#pragma once

#include "client/commands/entitytable.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Tables of cases that go through every entity take the rows of the entity table, so that a new row
// is a case of each without a line here.
namespace tk::client {

inline void PrintTo(const EntityRow& row, std::ostream* os) { *os << row.kind.name(); }

// The entities the menus open: master data, each with its list and its form built from a description
// (the work order and its lines have neither).
inline QList<EntityRow> menuEntityRows()
{
    QList<EntityRow> rows = clientEntityRows();
    rows.removeIf([](const EntityRow& row) { return row.menu.menu == MenuEntry::None; });
    return rows;
}

// The name of a case: its entity.
inline std::string entityCaseName(const ::testing::TestParamInfo<EntityRow>& info)
{
    return std::string(info.param.kind.name());
}

} // namespace tk::client
