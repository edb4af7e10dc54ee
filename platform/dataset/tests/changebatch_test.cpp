/*
 * Records the change batch a client dataset sends through applyUpdates and checks it, decoded from
 * CBOR, against the text expected for each kind of edit. RecordingAccess sits between the dataset
 * and ClientFixture's providers, keeping a copy of the delta and forwarding every call unchanged,
 * and describe turns the delta's "changes" array into one line per change. Cases run on a plain
 * query and on one whose last column is a lower-cased twin of the name column.
 */
#include "clientfixture.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

using namespace tk::dataset;

namespace {

// The providers of this process, keeping the last batch a dataset sends them.
class RecordingAccess : public ProviderAccess
{
public:
    explicit RecordingAccess(ProviderAccess& to)
        : m_to(to)
    {
    }

    // Overwritten by each applyUpdates, so it holds only the last batch, and stays empty if none
    // was sent.
    QByteArray lastDelta;

    QByteArray getRecords(const QString& provider, int count, bool fresh) override
    {
        return m_to.getRecords(provider, count, fresh);
    }
    QByteArray applyUpdates(const QString& provider, const QByteArray& delta, int maxErrors) override
    {
        // Copied before forwarding, so the batch is kept even when the provider refuses it or
        // throws.
        lastDelta = delta;
        return m_to.applyUpdates(provider, delta, maxErrors);
    }
    QByteArray getParams(const QString& provider) override { return m_to.getParams(provider); }
    QByteArray rowRequest(const QString& provider, const QByteArray& values) override
    {
        return m_to.rowRequest(provider, values);
    }

private:
    ProviderAccess& m_to;
};

QString describe(const QCborMap& values)
{
    QStringList out;
    // Entries come in the order the bytes hold them, so the expected strings check field order
    // too; NULL is spelled out so it differs from empty text.
    for (const auto& [name, value] : values)
        out << name.toString() + '=' + (value.isNull() ? QStringLiteral("NULL") : value.toVariant().toString());
    return '{' + out.join(',') + '}';
}

// Each change of a batch as "kind old{name=value,...} new{...}", as the bytes spell and order them.
QStringList describe(const QByteArray& delta)
{
    QStringList out;
    // A delta without a "changes" array gives an empty list.
    for (const QCborValue& c : QCborValue::fromCbor(delta)["changes"].toArray())
        out << c["kind"].toString() + " old" + describe(c["old"].toMap()) + " new" + describe(c["new"].toMap());
    return out;
}

// What a batch carries for edits made through a dataset: a modify the row as fetched and the fields
// that differ from it, an insert its non-NULL values, a delete the row as fetched; fields whose names
// are one without regard to letter case stand in for one another.
struct BatchCase
{
    const char* name;
    const char* sql;
    std::function<void(ClientDataSet&)> edits;
    QStringList sent;
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class ChangeBatchTest : public ClientFixture, public ::testing::WithParamInterface<BatchCase>
{
protected:
    // Both rows hold NULL in the third column, which is why every old map ends with
    // C_UltimaAtu=NULL.
    ChangeBatchTest() { exec("insert into pcs values (1, 'ALPHA', null), (2, 'BETA', null)"); }
};

TEST_P(ChangeBatchTest, CarriesWhatTheEditsChanged)
{
    addProvider("dsp_pcs", GetParam().sql, {"C_CodPc"});
    RecordingAccess access(providers);
    ClientDataSet pcs;
    pcs.setProvider(&access, "dsp_pcs");
    pcs.setPacketRecords(-1);
    pcs.open();
    GetParam().edits(pcs);
    try {
        // Whether the provider accepts the batch does not matter, since only what was sent is
        // compared.
        pcs.applyUpdates(-1);
    } catch (const std::exception&) { // what the provider makes of the batch is not at issue here
    }
    EXPECT_EQ(describe(access.lastDelta), GetParam().sent);
}

// Ordered by code, so row 0 is code 1 and row 1 is code 2.
const char* const kPlain = "select * from pcs order by c_codpc";
// The last column names the second in other letters (the others take the names the table declares).
const char* const kTwins =
    "select c_codpc, c_nomepc, c_ultimaatu, lower(c_nomepc) as C_NOMEPC from pcs order by c_codpc";

// Rows and fields go by position; each call posts one edit.
void edit(ClientDataSet& ds, int row, int field, const QVariant& value)
{
    ds.moveTo(row);
    ds.edit();
    ds.setValue(field, value);
    ds.post();
}

// Field 1 is C_NomePc and field 3 its twin in kTwins. An old map holds each name once, so the
// twin's fetched lower-case value replaces ALPHA under the first name; a twin changed alone keeps
// its own name in the new map, and with both changed the later value goes under the first name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeBatchTest,
    ::testing::Values(BatchCase{"ModifyCarriesTheFetchedRowAndTheChangedField",
                                kPlain,
                                [](ClientDataSet& ds) { edit(ds, 1, 1, "BRAVO"); },
                                {"modify old{C_CodPc=2,C_NomePc=BETA,C_UltimaAtu=NULL} new{C_NomePc=BRAVO}"}},
                      BatchCase{"ModifyBackToTheFetchedValueCarriesNoNewValue",
                                kPlain,
                                [](ClientDataSet& ds) {
                                    // Changing a value and then setting it back still sends a
                                    // modify, with an empty new map.
                                    edit(ds, 0, 1, "X");
                                    edit(ds, 0, 1, "ALPHA");
                                },
                                {"modify old{C_CodPc=1,C_NomePc=ALPHA,C_UltimaAtu=NULL} new{}"}},
                      BatchCase{"InsertLeavesItsNullsOut",
                                kPlain,
                                [](ClientDataSet& ds) {
                                    // C_UltimaAtu is never set, so it stays NULL and is left out
                                    // of the new map.
                                    ds.append();
                                    ds.setValue("C_CodPc", 3);
                                    ds.setValue("C_NomePc", "GAMMA");
                                    ds.post();
                                },
                                {"insert old{} new{C_CodPc=3,C_NomePc=GAMMA}"}},
                      BatchCase{"DeleteCarriesTheRowAsFetched",
                                kPlain,
                                [](ClientDataSet& ds) {
                                    // The edit made before the delete does not show: the delete
                                    // carries the row as fetched.
                                    edit(ds, 0, 1, "EDITED");
                                    ds.moveTo(0);
                                    ds.remove();
                                },
                                {"delete old{C_CodPc=1,C_NomePc=ALPHA,C_UltimaAtu=NULL} new{}"}},
                      BatchCase{"ChangesGoInTheOrderOfTheirFirstEdit",
                                kPlain,
                                [](ClientDataSet& ds) {
                                    // Row 2 is edited first, so its change goes first, whatever
                                    // the row order.
                                    edit(ds, 1, 1, "B");
                                    edit(ds, 0, 1, "A");
                                },
                                {"modify old{C_CodPc=2,C_NomePc=BETA,C_UltimaAtu=NULL} new{C_NomePc=B}",
                                 "modify old{C_CodPc=1,C_NomePc=ALPHA,C_UltimaAtu=NULL} new{C_NomePc=A}"}},
                      BatchCase{"ALaterTwinGivesTheFetchedValueUnderTheFirstOnesName",
                                kTwins,
                                [](ClientDataSet& ds) { edit(ds, 0, 0, 7); },
                                {"modify old{C_CodPc=1,C_NomePc=alpha,C_UltimaAtu=NULL} new{C_CodPc=7}"}},
                      BatchCase{"ALaterTwinChangedAloneIsSentUnderItsOwnName",
                                kTwins,
                                [](ClientDataSet& ds) { edit(ds, 0, 3, "one"); },
                                {"modify old{C_CodPc=1,C_NomePc=alpha,C_UltimaAtu=NULL} new{C_NOMEPC=one}"}},
                      BatchCase{"TwinsChangedTogetherSendTheLaterValueUnderTheFirstName",
                                kTwins,
                                [](ClientDataSet& ds) {
                                    // Both twins edited; the later value "b" is sent under
                                    // C_NomePc.
                                    edit(ds, 1, 1, "B");
                                    edit(ds, 1, 3, "b");
                                },
                                {"modify old{C_CodPc=2,C_NomePc=beta,C_UltimaAtu=NULL} new{C_NomePc=b}"}},
                      BatchCase{"AnInsertedTwinStandsInForTheFirst",
                                kTwins,
                                [](ClientDataSet& ds) {
                                    ds.append();
                                    ds.setValue(0, 3);
                                    // Only the twin is set, and the insert carries it under its
                                    // own name C_NOMEPC.
                                    ds.setValue(3, "gamma");
                                    ds.post();
                                },
                                {"insert old{} new{C_CodPc=3,C_NOMEPC=gamma}"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
