/*
 * Drives the server over real socket connections. Method names match without regard to case.
 * Conversion and lookup errors come back as remote errors, and the connection's object keeps
 * working afterwards. An unsigned connection is refused both writes and reads. Each connection
 * gets its own server object, though all of them share the stored data.
 */
#include "server/testsupport/wireserver.h"

using tk::remoting::Variant;

namespace {

class WireTest : public WireServerFixture
{
protected:
    // A connection signed in as the user the first-administrator dialog makes, or as that user again.
    std::unique_ptr<tk::remoting::SocketConnection> signedIn()
    {
        auto c = connect();
        // The first connection in a test finds no administrator and creates one, which also signs
        // it in; every later connection signs in as that user.
        if (c->call("Existe_Admin") == Variant(true))
            c->call("usuario_valido", {QString("admin"), QString("pw")});
        else
            c->call("Administrador_cadastrado_ok", {QString("Admin"), QString("admin"), QString("pw")});
        return c;
    }
};

TEST_F(WireTest, KeysTravelAndArgumentsAreConvertedInOnePlace)
{
    auto c = signedIn();
    // The counter is kept per table name: 1, then 2 for a differently cased name, then 3 after the
    // failed calls.
    EXPECT_EQ(c->call("Nova_Chave", {QString("clientes")}), Variant(1));
    EXPECT_EQ(c->call("NOVA_CHAVE", {QString("Clientes")}), Variant(2)) << "names without regard to case";
    EXPECT_EQ(remoteError([&] { c->call("Nova_SeqItem", {QString("abc")}); }),
              "Could not convert variant of type (String) into type (Integer)");
    EXPECT_EQ(remoteError([&] { c->call("Nova_Chave_X", {QString("x")}); }), "Unknown name.");
    EXPECT_EQ(remoteError([&] { c->call("Nova_Chave", {}); }), "Invalid number of parameters.");
    EXPECT_EQ(c->call("Nova_Chave", {QString("CLIENTES")}), Variant(3)) << "the object goes on after errors";
}

TEST_F(WireTest, AnUnsignedConnectionCannotWriteAndTheRefusalTravelsUnchanged)
{
    auto c = connect();
    EXPECT_EQ(remoteError([&] { c->call("Aumentar_estoque", {2.0, 1}); }), "Access denied! Contact administrator");
    EXPECT_EQ(remoteError([&] { c->call("Nova_Chave", {QString("CLIENTES")}); }),
              "Access denied! Contact administrator");
    EXPECT_EQ(remoteError([&] { c->call("Saldo_Atual", {1}); }), "Access denied! Contact administrator")
        << "nor read data";
    EXPECT_EQ(c->call("Existe_Admin", {}), Variant(false)) << "the object goes on after the refusals";
}

TEST_F(WireTest, EachConnectionHasItsOwnObject)
{
    auto a = signedIn();
    auto b = signedIn();
    EXPECT_EQ(a->call("Nova_Chave", {QString("TECHS")}), Variant(1));
    // Separate objects still draw on the same stored counter, so b gets 2 after a's 1.
    EXPECT_EQ(b->call("Nova_Chave", {QString("TECHS")}), Variant(2));
    auto reports = connect(tk::iface::kRdm_Reports);
    // The reports interface accepts the same sign-in but exposes no Nova_Chave.
    EXPECT_EQ(reports->call("usuario_valido", {QString("admin"), QString("pw")}), Variant(true));
    EXPECT_EQ(reports->call("Selecionar_Todos_Clientes"), Variant());
    EXPECT_EQ(remoteError([&] { reports->call("Nova_Chave", {QString("TECHS")}); }), "Unknown name.");
    // The three live objects are a, b and reports, one for each open connection.
    EXPECT_EQ(server.liveObjects(), 3);
}

} // namespace
