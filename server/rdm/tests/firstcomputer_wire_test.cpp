// The first-administrator run registers its computer before the administrator exists, over the wire.
#include "server/testsupport/wireserver.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/remote/remoteprovideraccess.h"
#include "platform/db/query.h"

using tk::dataset::ClientDataSet;

namespace {

const char* const kDenied = "Access denied! Contact administrator";

class FirstComputerWireTest : public WireServerFixture
{
protected:
    std::unique_ptr<tk::remoting::SocketConnection> c;
    std::unique_ptr<tk::dataset::RemoteProviderAccess> access;

    void SetUp() override
    {
        WireServerFixture::SetUp();
        c = connect();
        access = std::make_unique<tk::dataset::RemoteProviderAccess>(*c);
    }

    // As the client's computers dataset does it: fetch, a key of the entity, the row, the apply.
    void registerComputer(const QString& name)
    {
        ClientDataSet pcs;
        pcs.setProvider(access.get(), "dsp_pcs");
        pcs.open();
        pcs.append();
        pcs.setValue("C_CodPc", c->call("Nova_Chave", {QString("pcs")}).toInt());
        pcs.setValue("C_NomePc", name);
        pcs.post();
        ASSERT_EQ(pcs.applyUpdates(0), 0) << pcs.firstRefusal().toStdString();
    }
};

TEST_F(FirstComputerWireTest, WithoutAnAdministratorAConnectionRegistersItsComputerAndStaysUnsigned)
{
    registerComputer("TESTPC");
    EXPECT_EQ(storedComputers(), QStringList{"TESTPC"});

    EXPECT_EQ(remoteError([&] { c->call("Nova_Chave", {QString("STATUS")}); }), kDenied);
    EXPECT_EQ(remoteError([&] { access->getRecords("dsp_status", -1, true); }), kDenied);
    EXPECT_EQ(remoteError([&] { c->call("Nova_Chave_MailBox", {0}); }), kDenied);
    // The administrator then signs the connection in, as the first-administrator run goes on.
    c->call("Administrador_cadastrado_ok", {QString("Root"), QString("root"), QString("pw")});
    EXPECT_NO_THROW(access->getRecords("dsp_status", -1, true));

    // From now on a connection nobody has signed in on touches the computers no more.
    auto later = connect();
    tk::dataset::RemoteProviderAccess laterAccess(*later);
    EXPECT_EQ(remoteError([&] { laterAccess.getRecords("dsp_pcs", -1, true); }), kDenied);
    EXPECT_EQ(remoteError([&] { later->call("Nova_Chave", {QString("PCS")}); }), kDenied);
    EXPECT_EQ(storedComputers(), QStringList{"TESTPC"});
}

} // namespace
