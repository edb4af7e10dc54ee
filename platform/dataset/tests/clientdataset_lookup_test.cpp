/*
 * Tests a lookup field on work orders that shows C_Nome from the clientes row whose C_CodCli
 * matches the order's. The value is cut to the lookup field's size of 10. It is empty when the key
 * is null or unknown, and when the client dataset is closed or has been destroyed. After the key
 * is edited, the lookup is computed again before the OnCalcFields handler runs. The tests also
 * check that lookup() finds a value without moving the current row. A parameterised suite runs the
 * matching cases from one table.
 */
#include "clientfixture.h"

#include <ostream>

using namespace tk::dataset;

namespace {

// Work orders showing their client's name, looked up in a client dataset of its own.
class LookupTest : public ClientFixture
{
protected:
    // clientes is declared before orders, so it is constructed first and destroyed after orders,
    // whose lookup field refers to it.
    ClientDataSet clientes;
    ClientDataSet orders;

    LookupTest()
    {
        exec("insert into clientes values (1, 'Acme', null, false, null, null), "
             "(2, 'A name longer than ten', null, false, null, null)");
        addProvider("dsp_clientes", "select * from clientes order by c_codcli");
        // C_CodWork is given as the key field, which is what applyUpdates needs to write back an
        // edited order.
        addProvider("dsp_orders", "select * from taskarions order by c_codwork", {"C_CodWork"});
        attach(clientes, "dsp_clientes");
        attach(orders, "dsp_orders");
        // The lookup matches the order's C_CodCli against clientes' C_CodCli and shows C_Nome, cut
        // to size 10. "A name longer than ten" therefore shows as "A name lon".
        orders.addLookupField("lkp_cliente", ValueKind::String, 10, "C_CodCli", clientes, "C_CodCli", "C_Nome");
    }

    void addOrder(int code, const char* client)
    {
        // client is spliced into the SQL as text, so passing "null" stores a NULL key.
        exec(QStringLiteral("insert into taskarions (c_codwork, c_codcli) values (%1, %2)").arg(code).arg(client));
    }
};

struct LookupCase
{
    const char* label;
    const char* client; // SQL of the order's client code
    QVariant shown;
};

// Lets gtest print a case as its label.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }

class LookupCaseTest : public LookupTest, public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(LookupCaseTest, ShowsTheMatchingRowsFieldOrNothing)
{
    addOrder(1, GetParam().client);
    clientes.open();
    orders.open();
    EXPECT_EQ(orders.value("lkp_cliente"), GetParam().shown);
    // The lookup field is marked as calculated, so it is not sent to the provider.
    EXPECT_TRUE(orders.field("lkp_cliente").calculated) << "never sent to the provider";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookupCaseTest,
    ::testing::Values(LookupCase{"Found", "1", QVariant(QStringLiteral("Acme"))},
                      LookupCase{"CutToTheFieldsSize", "2", QVariant(QStringLiteral("A name lon"))},
                      LookupCase{"UnknownKey", "9", QVariant()}, LookupCase{"NullKey", "null", QVariant()}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LookupTest, AnEditedKeyLooksUpAgainBeforeTheCalculationRuns)
{
    addOrder(1, "9");
    QStringList seen;
    orders.setOnCalcFields([&](ClientDataSet& ds) { seen << ds.value("lkp_cliente").toString(); });
    clientes.open();
    orders.open();
    orders.edit();
    orders.setValue("C_CodCli", 1);
    EXPECT_EQ(orders.value("lkp_cliente").toString(), "Acme");
    // The first entry comes from opening with the unknown key 9: an invalid value gives "" from
    // toString. The second comes from setValue, which looked up "Acme" before the handler ran.
    EXPECT_EQ(seen, (QStringList{"", "Acme"}));
    orders.post();
    // The post is sent and the stored row now carries client 1.
    EXPECT_EQ(orders.applyUpdates(0), 0);
    EXPECT_EQ(scalar("select c_codcli from taskarions where c_codwork=1").toInt(), 1);
}

TEST_F(LookupTest, AClosedOrVanishedLookupDataSetShowsNothing)
{
    addOrder(1, "1");
    orders.open();
    // clientes was never opened in this test, so the lookup has no rows to search.
    EXPECT_FALSE(orders.value("lkp_cliente").isValid()) << "the client list is not open";
    orders.close();
    auto other = std::make_unique<ClientDataSet>();
    attach(*other, "dsp_clientes");
    ClientDataSet shown;
    attach(shown, "dsp_orders");
    shown.addLookupField("lkp_cliente", ValueKind::String, 50, "C_CodCli", *other, "C_CodCli", "C_Nome");
    other->open();
    shown.open();
    EXPECT_EQ(shown.value("lkp_cliente").toString(), "Acme");
    // This destroys the lookup dataset while shown still refers to it. After the refresh, the
    // lookup field must come back invalid.
    other.reset();
    shown.refresh();
    EXPECT_FALSE(shown.value("lkp_cliente").isValid());
}

TEST_F(LookupTest, LookupFindsWithoutMovingTheCurrentRow)
{
    clientes.open();
    clientes.last();
    EXPECT_EQ(clientes.lookup("c_codcli", 1, "c_nome").toString(), "Acme");
    // The text "one" matches no integer key, so lookup returns an invalid QVariant.
    EXPECT_EQ(clientes.lookup("c_codcli", "one", "c_nome"), QVariant());
    // Row 1, the last of the two clients, is still the current row after both lookups.
    EXPECT_EQ(clientes.currentRow(), 1);
}

} // namespace
