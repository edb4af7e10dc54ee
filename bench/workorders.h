#pragma once

#include <QDate>

namespace tk::db {
class Session;
}

// A delivered database filled like a busy installation: 500 clients and 100,000 work orders over two
// years, one in fifty deleted.
namespace benchdata {

constexpr int kOrders = 100000;
constexpr int kClients = 500;
constexpr int kPerDay = 137;
inline const QDate kFirstDay(2025, 1, 1);

void fillWorkOrders(tk::db::Session& session);

} // namespace benchdata
