#pragma once

#include "server/rdm/workquery.h"

#include "platform/provider/provider.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tk::server {

// A query whose rows travel nested in each row of its master, in a dataset field named after the
// query. Its parameters take the values of the master row's fields of the same names.
struct NestedQueryRow
{
    QString name{};
    QStringList sql{};
    QList<std::pair<QString, QString>> paramFromField{}; // parameter, master field
    std::vector<NestedQueryRow> details{}; // in the order of the nested fields
};

// What a provider does to a change beyond checking and writing it.
enum class ChangeSteps {
    None,
    Passwords, // rows go out without the password, a new one is stored hashed
    OpensNewOrder, // a new work order is written with its open event
};

// One provider of a connection: its name (the rights its changes need are its interface row's), the
// statement its query starts with, the parameters' values until a method sets them, the key, and how a
// changed row is found.
struct ProviderRow
{
    QString name{};
    QStringList sql{};
    QueryParams params{};
    QStringList keys{};
    tk::dataset::UpdateMode mode = tk::dataset::UpdateMode::WhereKeyOnly;
    // The fields its packets carry, where the statement selects more or in another order.
    QStringList declaredFields{};
    std::vector<NestedQueryRow> nested{};
    ChangeSteps steps = ChangeSteps::None;
};

// The providers of TRdm_Taskarions, one row each.
const std::vector<ProviderRow>& taskarionsProviderRows();

} // namespace tk::server
