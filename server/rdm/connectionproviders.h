#pragma once

#include "server/rdm/detaillink.h"
#include "server/rdm/providertable.h"

#include "platform/db/query.h"
#include "platform/provider/provider.h"
#include "platform/provider/providerset.h"
#include "shared/interface/serverclass.h"

#include <QHash>
#include <memory>
#include <vector>

namespace tk::server {

// The providers of one connection, built from their rows: each with a query of its own on the
// connection's session, whose statement and parameters the preparing methods change for this
// connection only.
class ConnectionProviders
{
public:
    // Throws std::logic_error for a row whose provider the server class's interface does not name.
    ConnectionProviders(tk::db::Session& session, const std::vector<ProviderRow>& rows,
                        const tk::iface::ServerClass& serverClass);
    ~ConnectionProviders();
    ConnectionProviders(const ConnectionProviders&) = delete;
    ConnectionProviders& operator=(const ConnectionProviders&) = delete;

    tk::dataset::ProviderSet& set() { return m_set; }
    const std::vector<std::unique_ptr<tk::dataset::Provider>>& all() const { return m_providers; }
    const ProviderRow& row(const tk::dataset::Provider& provider) const;
    // The query of a provider, or of a nested query, by its name (without regard to case). Throws
    // std::out_of_range for a name no row gives.
    tk::db::Query& query(const QString& name) const;
    // Every nested query, master before detail, a master's in the order of its nested fields.
    std::vector<DetailLink> detailLinks() const;

private:
    void addNested(tk::db::Session& session, tk::db::Query& master, tk::dataset::DetailLink& link,
                   const NestedQueryRow& row);
    tk::db::Query& newQuery(tk::db::Session& session, const QString& name, const QStringList& sql);

    // Declared before the providers that read them, so that they are destroyed last.
    std::vector<std::unique_ptr<tk::db::Query>> m_queries;
    QHash<QString, tk::db::Query*> m_byName; // lower-case name
    std::vector<DetailLink> m_links;
    std::vector<std::unique_ptr<tk::dataset::Provider>> m_providers;
    QHash<const tk::dataset::Provider*, const ProviderRow*> m_rows;
    tk::dataset::ProviderSet m_set;
};

} // namespace tk::server
