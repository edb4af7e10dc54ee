/*
 * Builds on DataSetFixture with an in-process ProviderSet and helpers that register providers over
 * queries of the test database. addProvider creates the query and the provider, and the fixture
 * keeps both alive. attach points a ClientDataSet at a provider by name, and column reads a field
 * down all rows.
 */
#pragma once

#include "datasetfixture.h"

#include "platform/dataset/clientdataset.h"
#include "platform/provider/provider.h"
#include "platform/provider/providerset.h"

// Providers of a server object in this process and client datasets over them.
class ClientFixture : public DataSetFixture
{
protected:
    tk::dataset::ProviderSet providers;
    // These are vectors of unique_ptr, so each query and provider keeps its address when the
    // vector grows. Each provider holds the query it is given, and the ProviderSet holds each
    // provider.
    std::vector<std::unique_ptr<tk::db::Query>> queries;
    std::vector<std::unique_ptr<tk::dataset::Provider>> owned;

    tk::dataset::Provider& addProvider(const QString& name, const QString& sql, const QStringList& keys = {})
    {
        queries.push_back(std::make_unique<tk::db::Query>(*db));
        queries.back()->setSql(sql);
        owned.push_back(std::make_unique<tk::dataset::Provider>(name, *queries.back()));
        // With no keys given, an empty key list is set.
        owned.back()->setKeyFields(keys);
        providers.add(*owned.back());
        return *owned.back();
    }

    // The work-order status table holding `rows` ("(1, 'Open', false), ..."), served as `dsp_status`.
    void addStatusProvider(const QString& rows)
    {
        exec("create table status (C_codstatus integer primary key, C_nome varchar(50), c_excluido boolean)");
        exec("insert into status values " + rows);
        // Creates the status table, so this may be called only once per fixture.
        addProvider("dsp_status", "select * from status order by c_codstatus", {"C_codstatus"});
    }

    void attach(tk::dataset::ClientDataSet& ds, const QString& provider, int packet = -1)
    {
        ds.setObjectName(provider);
        ds.setProvider(&providers, provider);
        // Unless the caller passes a packet size, it is -1.
        ds.setPacketRecords(packet);
    }

    static QList<int> column(const tk::dataset::ClientDataSet& ds, const QString& field)
    {
        QList<int> out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, ds.fieldIndex(field)).toInt();
        return out;
    }
};
