/*
 * Runs an object server on a local TCP port with one registered class, whose modules serve a
 * provider over a 25-row table in a temporary database file, and drives client datasets against it
 * through RemoteProviderAccess. The tests check fetching in packets, applying an edit and reading
 * it back through a second dataset, a refused change carrying the server's message, and malformed
 * calls failing while the same object keeps answering.
 */
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/remote/providercallsadapter.h"
#include "platform/dataset/remote/remoteprovideraccess.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/provider/provider.h"
#include "platform/provider/providerset.h"
#include "platform/remoting/objectserver.h"
#include "platform/remoting/socketconnection.h"
#include <QCborMap>
#include <QCborValue>

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk;

namespace {

// Read by SampleModule::settings(); SetUp assigns it before registering the class, so every module
// the factory builds opens the current test's file.
QString g_databaseFile;

// A server object with one provider over a table of its own session, as a remote data module has.
class SampleModule : public remoting::AutomationObject<SampleModule>
{
public:
    // The members are built in declaration order, and each takes the one declared before it, so
    // their order in the class must not change.
    SampleModule()
        : session(settings())
        , query(session)
        , provider("dsp_t", query)
        , calls(providers)
    {
        query.setSql("select * from t order by id");
        provider.setKeyFields({"id"});
        providers.add(provider);
        setProviderCalls(std::make_unique<dataset::ProviderCallsAdapter>(providers));
    }

    static const remoting::MethodTable<SampleModule>& methodTable()
    {
        // The interface is described with empty lists; provider calls reach the module through the
        // adapter set in the constructor.
        static const remoting::MethodTable<SampleModule> table(remoting::InterfaceDescription{"ISample", {}, {}});
        return table;
    }

private:
    static db::SessionSettings settings()
    {
        db::SessionSettings s;
        s.databaseFile = g_databaseFile;
        return s;
    }

    db::Session session;
    db::Query query;
    dataset::Provider provider;
    dataset::ProviderSet providers;
    dataset::ProviderCallsAdapter calls;
};

class RemoteProviderTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    remoting::ObjectServer server;
    remoting::SocketConnection connection;
    const QUuid clsid = QUuid::fromString(QStringLiteral("{0B1F1C52-6B7E-4E25-9C3B-6A1B2C3D4E5F}"));

    void SetUp() override
    {
        g_databaseFile = dir.filePath("sample.db");
        {
            db::SessionSettings s;
            s.databaseFile = g_databaseFile;
            s.createIfMissing = true;
            db::Session setup(s);
            // The setup session lives only inside this block, so it is gone before the server
            // starts and opens the same file.
            setup.execute("create table t (id integer primary key, name varchar(20))");
            for (int i = 1; i <= 25; ++i)
                setup.execute(QStringLiteral("insert into t values (%1, 'row %1')").arg(i));
        }
        remoting::ServerClass cls;
        cls.clsid = clsid;
        cls.progId = "Sample.Module";
        cls.factory = [] { return std::make_unique<SampleModule>(); };
        server.registerClass(cls);
        // A fatal failure in SetUp skips the test body, so no test runs without a listening
        // server.
        ASSERT_TRUE(server.listenTcp());
        connection.setPort(server.tcpPort());
        // The connection names the server class by the text of its clsid, matching the class
        // registered above.
        connection.setServerGuid(remoting::clsidText(clsid));
        connection.open();
    }

    void TearDown() override
    {
        connection.close();
        server.stop();
    }
};

TEST_F(RemoteProviderTest, ADatasetFetchesInPacketsAndAppliesOverTheWire)
{
    dataset::RemoteProviderAccess access(connection);
    dataset::ClientDataSet ds;
    // The name is given in upper case while the module registers "dsp_t"; the test relies on the
    // lookup ignoring letter case.
    ds.setProvider(&access, "DSP_T");
    ds.setPacketRecords(10);
    ds.open();
    // With packets of 10, open brings only the first 10 rows, while selectionCount still reports
    // all 25 rows the query selects.
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.selectionCount(), 25);
    ds.fetchAll();
    EXPECT_EQ(ds.recordCount(), 25);

    ASSERT_TRUE(ds.locate("id", 7));
    ds.edit();
    ds.setValue("name", QStringLiteral("seven"));
    ds.post();
    // The result is the number of refused changes, so 0 means the modify was written.
    EXPECT_EQ(ds.applyUpdates(0), 0);

    // A fresh dataset fetches from the server again, so finding "seven" proves the table changed
    // and not just the first dataset's rows.
    dataset::ClientDataSet again;
    again.setProvider(&access, "dsp_t");
    again.open();
    ASSERT_TRUE(again.locate("id", 7));
    EXPECT_EQ(again.value("name").toString(), "seven");
}

TEST_F(RemoteProviderTest, ARefusedChangeComesBackWithTheServersMessage)
{
    dataset::RemoteProviderAccess access(connection);
    dataset::ClientDataSet first, second;
    for (auto* ds : {&first, &second}) {
        ds->setProvider(&access, "dsp_t");
        ds->open();
        ASSERT_TRUE(ds->locate("id", 3));
    }
    // first deletes row 3 and applies; second still holds row 3 as it was fetched, so its modify
    // finds no row and is the one refusal counted.
    first.remove();
    ASSERT_EQ(first.applyUpdates(0), 0);
    second.edit();
    second.setValue("name", QStringLiteral("gone"));
    second.post();
    EXPECT_EQ(second.applyUpdates(0), 1);
    EXPECT_FALSE(second.firstRefusal().isEmpty());
    EXPECT_EQ(second.changeCount(), 1) << "the refused change stays in the log";
}

TEST_F(RemoteProviderTest, MalformedProviderCallsAreRefusedAndTheObjectGoesOn)
{
    // A delta that is not a packet, a call with too few arguments, and an unknown provider each
    // fail on the client side; the last line shows the object still answers afterwards.
    EXPECT_THROW(connection.call("AS_ApplyUpdates", {QString("dsp_t"), QByteArray("garbage"), 0}), std::exception);
    EXPECT_THROW(connection.call("AS_GetRecords", {QString("dsp_t")}), std::exception);
    EXPECT_THROW(connection.call("AS_GetRecords", {QString("nowhere"), -1, true}), std::exception);
    dataset::RemoteProviderAccess access(connection);
    // Five rows, fetched fresh; the answer decoded as CBOR must be a map with a "rows" entry.
    EXPECT_TRUE(QCborValue::fromCbor(access.getRecords("dsp_t", 5, true)).toMap().contains(QStringLiteral("rows")));
}

} // namespace
