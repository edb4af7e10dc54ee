/*
 * Tests that a client dataset written with saveToFile and read back with loadFromFile keeps its
 * rows, values and field definitions. A dataset that already has fields only accepts a file whose
 * fields match, and a bad or missing file raises an error while the rows it already had stay in
 * place. A dataset with no fields takes the field definitions from the file. The tests also cover
 * nested detail datasets that follow their master's row, and a file nested too deeply, which is
 * refused with an error. They use ClientFixture's temporary directory, its providers and errorOf.
 */
#include "clientfixture.h"

#include "platform/dataset/values.h"

#include <QCborValue>
#include <QFile>

using namespace tk::dataset;

namespace {

class DataSetFileTest : public ClientFixture
{
protected:
    // Built anew on each call, so two datasets get identical definitions. The file check compares
    // these definitions, so Nome's size of 50 matters: the refusal test saves a size of 40.
    static Fields countryFields()
    {
        FieldDef nome{"Nome", ValueKind::String, 50, false, false, {}};
        FieldDef code{"Code", ValueKind::Integer, 0, false, false, {}};
        return Fields({nome, code});
    }

    // post ends the append, so the row counts in recordCount.
    static void addCountry(ClientDataSet& ds, const QString& name, int code)
    {
        ds.append();
        ds.setValue("Nome", name);
        ds.setValue("Code", code);
        ds.post();
    }
};

TEST_F(DataSetFileTest, ACountryListSavedAndLoadedKeepsItsRowsAndValues)
{
    ClientDataSet countries;
    countries.createDataSet(countryFields());
    addCountry(countries, "Armenia", 1);
    addCountry(countries, QStringLiteral("Côte d'Ivoire"), 2);
    addCountry(countries, "Zimbabwe", 3);
    const QString file = dir.filePath("country");
    countries.saveToFile(file);

    ClientDataSet loaded;
    loaded.createDataSet(countryFields());
    // This row is added before the load to show that loading replaces the rows the dataset already
    // has rather than adding to them: the checks below expect 3 rows and no pending changes.
    addCountry(loaded, "stored default", 1);
    loaded.loadFromFile(file);
    ASSERT_EQ(loaded.recordCount(), 3);
    EXPECT_EQ(loaded.changeCount(), 0);
    // locate and value take "code" and "nome" while the fields are "Code" and "Nome", and
    // field("NOME") below does the same, so field names here match regardless of case.
    EXPECT_TRUE(loaded.locate("code", 2));
    EXPECT_EQ(loaded.value("nome").toString(), QStringLiteral("Côte d'Ivoire"));

    ClientDataSet fresh; // no fields yet: it takes those of the file
    fresh.loadFromFile(file);
    // The file carries the field definitions themselves, down to the string size of 50.
    EXPECT_EQ(fresh.fields().count(), 2);
    EXPECT_EQ(fresh.field("NOME").size, 50);
}

// Each source table holds a different mix of value kinds. Every table is saved through its
// provider and loaded into a dataset without fields, then compared cell by cell with sameValue.
TEST_F(DataSetFileTest, AllKindsOfValuesSurviveTheFile)
{
    // Row 2 leaves the name, the blob and the boolean null, so nulls of those kinds must survive
    // the file too.
    exec("insert into corporate values (1, 'Acme', x'89504e470d0a1a0a00ff', true), (2, null, null, null)");
    exec("insert into workservices values (1, 1, 1, '2026-02-28', '23:59:59.999', 1.25, false)");
    exec("insert into taskarions (C_CodWork, C_DataReg) values (1, '1899-12-29 06:00:00.000')");
    struct Source
    {
        const char* provider;
        const char* sql;
    };
    for (const Source& s :
         {Source{"dsp_corporate", "select * from corporate"}, Source{"dsp_workservices", "select * from workservices"},
          Source{"dsp_taskarions", "select C_CodWork, C_DataReg from taskarions"}}) {
        addProvider(s.provider, s.sql);
        ClientDataSet ds;
        attach(ds, s.provider);
        ds.open();
        // The file is named after the provider, so each pass writes its own file.
        const QString file = dir.filePath(QString::fromUtf8(s.provider));
        ds.saveToFile(file);
        ClientDataSet back;
        back.loadFromFile(file);
        // On failure, the message names the provider whose round trip broke.
        ASSERT_EQ(back.recordCount(), ds.recordCount()) << s.provider;
        for (int r = 0; r < ds.recordCount(); ++r)
            for (int f = 0; f < ds.fields().count(); ++f)
                EXPECT_TRUE(sameValue(back.valueAt(r, f), ds.valueAt(r, f)))
                    << s.provider << " row " << r << " field " << ds.fields().at(f).name.toStdString();
    }
}

TEST_F(DataSetFileTest, AFileOfOtherFieldsOrNoDatasetIsRefused)
{
    ClientDataSet other;
    // These are the same names and kinds as countryFields, but Nome has size 40. A difference in
    // size alone is enough for the file to be refused.
    other.createDataSet(Fields({FieldDef{"Nome", ValueKind::String, 40, false, false, {}},
                                FieldDef{"Code", ValueKind::Integer, 0, false, false, {}}}));
    const QString file = dir.filePath("other");
    other.saveToFile(file);

    ClientDataSet countries;
    countries.createDataSet(countryFields());
    addCountry(countries, "Armenia", 1);
    EXPECT_EQ(errorOf([&] { countries.loadFromFile(file); }),
              ("File '" + file + "': The fields of the data packet do not match those of the dataset").toStdString());
    // The refused load left the one row that was there before it.
    EXPECT_EQ(countries.recordCount(), 1);

    const QString junk = dir.filePath("junk");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This is valid CBOR, but its top value is a string rather than a dataset map, so the refusal
    // comes from checking the content, not from failing to decode it.
    f.write(QCborValue(QStringLiteral("not a dataset")).toCbor());
    f.close();
    EXPECT_EQ(errorOf([&] { countries.loadFromFile(junk); }),
              ("File '" + junk + "' is not a dataset file").toStdString());
    // Only the start of the message is checked: rfind with position 0 returns 0 only when the text
    // begins with "Cannot read file".
    EXPECT_EQ(errorOf([&] { countries.loadFromFile(dir.filePath("missing")); }).rfind("Cannot read file", 0), 0u);
    EXPECT_EQ(countries.recordCount(), 1);
}

TEST_F(DataSetFileTest, NestedDatasetsFollowTheirMasterRow)
{
    // Orders 1 and 2 exist, but items are inserted only for order 1. Item 1 has one supply line
    // and item 2 has two.
    addWorkOrders(2);
    exec("insert into items values (1, 1, 'first item', 0, 'info', false), (1, 2, 'second item', 0, null, false)");
    exec("insert into suplies values (1, 1, 1, 7, 3, 2.5, 'bolt', false), (1, 2, 1, 8, 1, 4, 'nut', false), "
         "(1, 2, 2, 9, 2, 1, 'pin', false)");
    tk::dataset::Provider& report =
        addProvider("dsp_r_taskarions", "Select os.C_codwork, os.c_codcli from Taskarions os order by os.c_codwork");
    // The detail queries are kept in the fixture's queries vector, so they live as long as the
    // provider that refers to them.
    queries.push_back(std::make_unique<tk::db::Query>(*db));
    tk::db::Query& items = *queries.back();
    // :C_CodWork takes the master row's field of that name. The alias C_codorder, with c_seqitem,
    // supplies the parameters of the next level's query.
    items.setSql("select i.c_codorder as C_codorder, i.c_seqitem, i.c_description from items i "
                 "where (C_codorder=:C_CodWork) order by c_seqitem");
    queries.push_back(std::make_unique<tk::db::Query>(*db));
    tk::db::Query& lines = *queries.back();
    lines.setSql("select c_seqsuplie, C_qtde, C_preco from suplies "
                 "where (c_codorder=:c_codorder) and (c_seqitem=:c_seqitem) order by c_seqsuplie");
    // The second addDetail is called on the object the first one returns. The test then finds
    // qry_r_suplies under qry_r_items, one level further down.
    report.addDetail("qry_r_items", items).addDetail("qry_r_suplies", lines);

    ClientDataSet orders;
    attach(orders, "dsp_r_taskarions");
    // The nested datasets are reached, and given a calculated field, before the master opens. They
    // stay inactive until it does.
    ClientDataSet* itemsDs = orders.nestedDataSet("qry_r_items");
    ClientDataSet* linesDs = itemsDs->nestedDataSet("qry_r_suplies");
    linesDs->addCalculatedField("clc_total", ValueKind::Float);
    linesDs->setOnCalcFields([](ClientDataSet& ds) {
        ds.setValue("clc_total", ds.value("c_qtde").toDouble() * ds.value("c_preco").toDouble());
    });
    EXPECT_FALSE(itemsDs->isActive());
    orders.open();
    ASSERT_TRUE(itemsDs->isActive());
    EXPECT_EQ(itemsDs->recordCount(), 2);
    EXPECT_EQ(itemsDs->value("c_description").toString(), "first item");
    EXPECT_EQ(linesDs->recordCount(), 1);
    // The first item's only line has a quantity of 3 and a price of 2.5, so clc_total is 3 × 2.5 =
    // 7.5.
    EXPECT_DOUBLE_EQ(linesDs->value("clc_total").toDouble(), 7.5);
    itemsDs->next();
    EXPECT_EQ(column(*linesDs, "c_seqsuplie"), (QList<int>{1, 2}));
    // Order 2 has no items, so both nested levels become empty.
    orders.next();
    EXPECT_EQ(itemsDs->recordCount(), 0);
    EXPECT_TRUE(linesDs->isEmpty());
    EXPECT_EQ(errorOf([&] { itemsDs->append(); }), "The dataset 'qry_r_items' is read-only");
    // Closing the master closes both nested levels under it.
    orders.close();
    EXPECT_FALSE(itemsDs->isActive());
    EXPECT_FALSE(linesDs->isActive());
}

} // namespace

// A crafted file of nested fields half a million deep is refused, not read until the stack runs out.
TEST_F(DataSetFileTest, AFileNestedBeyondAnyPacketIsRefused)
{
    // The top-level map is opened with a raw header byte. Its entries follow as encoded texts and
    // values: format, version, fields, rows and eof.
    QByteArray b = QByteArray::fromHex("a5");
    auto text = [&](const char* s) { b += QCborValue(QString::fromLatin1(s)).toCbor(); };
    text("format");
    text("taskarion.dataset");
    text("version");
    b += QCborValue(1).toCbor();
    text("fields");
    // Each pass opens a list and a map whose entries are name, kind "dataset" and fields. The
    // value of fields is the next pass, so every pass adds one more level of nesting, 500000 in
    // all.
    for (int i = 0; i < 500000; ++i) {
        b += QByteArray::fromHex("81a3");
        text("name");
        text("n");
        text("kind");
        text("dataset");
        text("fields");
    }
    // This closes the innermost level's fields. The top map's rows and eof entries follow.
    b += QByteArray::fromHex("80");
    text("rows");
    b += QByteArray::fromHex("80");
    text("eof");
    b += QByteArray::fromHex("f5");
    const QString file = dir.filePath("deep");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    f.close();
    ClientDataSet ds;
    // Loading must stop with an error naming the depth limit of 100, rather than recursing through
    // every level, and ds must stay inactive.
    EXPECT_NE(errorOf([&] { ds.loadFromFile(file); }).find("nested more than 100 deep"), std::string::npos);
    EXPECT_FALSE(ds.isActive());
}
