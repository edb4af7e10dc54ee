/*
 * Builds, on one database session, the providers a connection serves. For each row it makes a
 * query with that row's statement and parameters, then a provider around the query with its keys,
 * update mode and declared fields. It then attaches the row's nested detail queries recursively.
 * Every query is owned in m_queries and indexed by lower-cased name for query(). Every nested
 * query also adds a DetailLink, appended before its own details.
 */
#include "server/rdm/connectionproviders.h"

#include <stdexcept>

namespace tk::server {

namespace {

// Makes the constructor throw for a provider the interface doesn't list, before any query of that
// row is made.
void requireInterfaceRow(const tk::iface::ServerClass& serverClass, const QString& provider)
{
    const QByteArray name = provider.toLatin1();
    if (!tk::iface::findProvider(serverClass, std::string_view(name.constData(), name.size())))
        throw std::logic_error(QStringLiteral("Provider '%1' has no row in the interface").arg(provider).toStdString());
}

} // namespace

ConnectionProviders::ConnectionProviders(tk::db::Session& session, const std::vector<ProviderRow>& rows,
                                         const tk::iface::ServerClass& serverClass)
{
    for (const ProviderRow& row : rows) {
        requireInterfaceRow(serverClass, row.name);
        tk::db::Query& query = newQuery(session, row.name, row.sql);
        for (const auto& [name, value] : row.params)
            query.setParam(name, value);
        auto provider = std::make_unique<tk::dataset::Provider>(row.name, query);
        provider->setKeyFields(row.keys);
        provider->setUpdateMode(row.mode);
        provider->setDeclaredFields(row.declaredFields);
        for (const NestedQueryRow& nested : row.nested)
            addNested(session, query, provider->addDetail(nested.name, newQuery(session, nested.name, nested.sql)),
                      nested);
        // Keeps a pointer into rows, so the vector passed in must outlive this object for row() to
        // work.
        m_rows.insert(provider.get(), &row);
        m_set.add(*provider);
        m_providers.push_back(std::move(provider));
    }
}

ConnectionProviders::~ConnectionProviders() = default;

tk::db::Query& ConnectionProviders::newQuery(tk::db::Session& session, const QString& name, const QStringList& sql)
{
    auto query = std::make_unique<tk::db::Query>(session);
    query->setSqlLines(sql);
    // Lower-cased so that query("DSP_X") and query("dsp_x") find the same query; a later name that
    // lowers to the same text replaces the earlier one in the index.
    m_byName.insert(name.toLower(), query.get());
    m_queries.push_back(std::move(query));
    return *m_queries.back();
}

void ConnectionProviders::addNested(tk::db::Session& session, tk::db::Query& master, tk::dataset::DetailLink& link,
                                    const NestedQueryRow& row)
{
    m_links.push_back({&master, &link.query(), row.name, row.paramFromField});
    for (const NestedQueryRow& detail : row.details)
        addNested(session, link.query(), link.addDetail(detail.name, newQuery(session, detail.name, detail.sql)),
                  detail);
}

const ProviderRow& ConnectionProviders::row(const tk::dataset::Provider& provider) const
{
    // The provider must be one built here.
    return *m_rows.value(&provider);
}

tk::db::Query& ConnectionProviders::query(const QString& name) const
{
    tk::db::Query* query = m_byName.value(name.toLower());
    if (!query)
        throw std::out_of_range(QStringLiteral("No query '%1'").arg(name).toStdString());
    return *query;
}

std::vector<DetailLink> ConnectionProviders::detailLinks() const { return m_links; }

} // namespace tk::server
