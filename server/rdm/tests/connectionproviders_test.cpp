/*
 * Serves a test-only server class with one read-only provider through ConnectionProviders. The
 * provider is built from a ProviderRow giving its SQL, parameters, keys, update mode, declared
 * fields and a tree of nested detail queries. The tests check case-blind lookup, the row and query
 * each provider maps back to, the field list, and the order of detail links. They also check that
 * each instance owns its own queries and that names the class does not declare throw.
 */
#include "server/rdm/connectionproviders.h"

#include "platform/db/session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk::server;

namespace {

// A server class of its own with one provider that no real interface has, so that everything the
// test's connection serves comes from the test's rows alone.
constexpr std::array kGadgetProviders{tk::iface::readOnlyProvider("dsp_gadgets")};
constexpr tk::iface::ServerClass kGadgets{"Gadgets",       "{00000000-0000-0000-0000-000000000001}", "Test.Gadgets",
                                          "IGadgets",      "{00000000-0000-0000-0000-000000000002}", {},
                                          kGadgetProviders};

// The nesting is a tree: qry_parts binds its C_CodGadget parameter from the master's C_CodGadget
// and holds qry_screws, while qry_labels sits beside qry_parts. The two SQL parts are joined by a
// newline when served.
ProviderRow gadgetRow()
{
    return {.name = "dsp_gadgets",
            .sql = {"select * from gadgets", "where c_kind=:kind"},
            .params = {{"kind", 7}},
            .keys = {"C_CodGadget", "C_Seq"},
            .mode = tk::dataset::UpdateMode::WhereAll,
            .declaredFields = {"C_CodGadget", "C_Seq"},
            .nested = {{"qry_parts",
                        {"select * from gadgetparts where c_codgadget=:C_CodGadget"},
                        {{"C_CodGadget", "C_CodGadget"}},
                        {{"qry_screws", {"select * from screws where c_codpart=:c_codpart"}, {}, {}}}},
                       {"qry_labels", {"select * from labels where c_codgadget=:C_CodGadget"}, {}, {}}}};
}

class ConnectionProvidersTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // This initialiser can use dir only because dir is declared first and so is built first;
    // swapping the two members would ask an unbuilt directory for a path.
    std::unique_ptr<tk::db::Session> db = [this] {
        tk::db::SessionSettings s;
        s.databaseFile = dir.filePath("test.db");
        s.createIfMissing = true;
        s.forcedFlush = false;
        auto session = std::make_unique<tk::db::Session>(s);
        session->execute("create table gadgets (C_CodGadget integer, C_Seq integer, C_Kind integer, C_Name text);"
                         "create table gadgetparts (C_CodGadget integer, C_CodPart integer);"
                         "create table screws (C_CodPart integer, C_Size float);"
                         "create table labels (C_CodGadget integer, C_Text text);");
        return session;
    }();
};

TEST_F(ConnectionProvidersTest, ANewRowIsServedAsItsRowDescribesIt)
{
    const std::vector<ProviderRow> rows{gadgetRow()};
    ConnectionProviders served(*db, rows, kGadgets);

    tk::dataset::Provider* provider = served.set().find("DSP_GADGETS");
    ASSERT_NE(provider, nullptr) << "found by name without regard to case, as the wire asks";
    // row() hands back the very element of rows, compared by address, so rows must outlive the
    // served object.
    EXPECT_EQ(&served.row(*provider), &rows.front());
    EXPECT_EQ(provider->keyFields(), (QStringList{"C_CodGadget", "C_Seq"}));
    EXPECT_EQ(provider->updateMode(), tk::dataset::UpdateMode::WhereAll);
    EXPECT_EQ(&provider->query(), &served.query("dsp_gadgets"));
    EXPECT_EQ(provider->query().sql(), "select * from gadgets\nwhere c_kind=:kind");
    EXPECT_EQ(provider->query().param("kind"), QVariant(7));

    QStringList names, keys;
    for (const tk::dataset::FieldDef& f : provider->fields()) {
        names << f.name;
        if (f.key)
            keys << f.name;
    }
    // Only the provider's own nested queries become fields; qry_screws belongs to qry_parts, so it
    // is left out of this list.
    EXPECT_EQ(names, (QStringList{"C_CodGadget", "C_Seq", "qry_parts", "qry_labels"}))
        << "the declared fields, then the nested ones in the row's order";
    EXPECT_EQ(keys, (QStringList{"C_CodGadget", "C_Seq"}));

    QStringList order;
    for (const DetailLink& link : served.detailLinks())
        order << link.nestedField;
    EXPECT_EQ(order, (QStringList{"qry_parts", "qry_screws", "qry_labels"})) << "master before detail";
    // The links come depth first, so index 1 is qry_screws, and its master is the qry_parts query
    // of this same instance.
    EXPECT_EQ(served.detailLinks()[1].master, &served.query("qry_parts"));
}

TEST_F(ConnectionProvidersTest, EachConnectionChangesOnlyItsOwnQueries)
{
    const std::vector<ProviderRow> rows{gadgetRow()};
    ConnectionProviders one(*db, rows, kGadgets);
    ConnectionProviders two(*db, rows, kGadgets);
    // Both instances share the rows and the session, yet each builds its own queries: a parameter
    // set on one leaves the other at the row's value 7.
    one.query("dsp_gadgets").setParam("kind", 9);
    EXPECT_EQ(two.query("dsp_gadgets").param("kind"), QVariant(7));
    EXPECT_NE(&one.query("qry_screws"), &two.query("qry_screws"));
}

TEST_F(ConnectionProvidersTest, ARowTheInterfaceDoesNotNameIsRefused)
{
    ProviderRow stray = gadgetRow();
    stray.name = "dsp_widgets";
    // A row whose name the class does not list fails at construction, and a later request for a
    // query under such a name throws out_of_range.
    EXPECT_THROW(ConnectionProviders(*db, {gadgetRow(), stray}, kGadgets), std::logic_error);
    ConnectionProviders served(*db, {gadgetRow()}, kGadgets);
    EXPECT_THROW(served.query("dsp_widgets"), std::out_of_range);
}

} // namespace
