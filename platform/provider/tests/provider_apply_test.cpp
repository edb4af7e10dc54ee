/*
 * Tests applying batches of changes through a Provider over the fixture's clientes and users
 * tables. Small helpers build the CBOR a client sends: a map of field values, a change with its
 * kind and its old and new values, and a batch listing the changes. Each test encodes a batch and
 * passes it to applyUpdates with a tolerance, then reads the ApplyResult back to see what was
 * committed and what was refused with which message. It then queries the table directly to see
 * what was really written. Tolerance 0 makes one refusal undo the whole batch, while -1 reports
 * refusals and commits the rest, as the strict and tolerant runs below expect.
 */
#include "platform/dataset/tests/datasetfixture.h"

#include "platform/dataset/cborvalues.h"
#include "platform/dataset/packet.h"
#include "platform/provider/provider.h"

#include <cmath>

using namespace tk::dataset;

namespace {

// Keys are read as UTF-8 and inserted in list order; a repeated key keeps its last value, since
// QCborMap::insert replaces an existing entry.
QCborMap values(std::initializer_list<std::pair<const char*, QCborValue>> list)
{
    QCborMap m;
    for (const auto& [k, v] : list)
        m.insert(QString::fromUtf8(k), v);
    return m;
}

// Empty old or new values leave their entry out, so an insert built here carries no "old" and a
// delete no "new". The kind is always written as text; tests that need another kind overwrite or
// remove it afterwards.
QCborMap change(const char* kind, const QCborMap& oldValues, const QCborMap& newValues = {})
{
    QCborMap c;
    c.insert(QStringLiteral("kind"), QString::fromUtf8(kind));
    if (!oldValues.isEmpty())
        c.insert(QStringLiteral("old"), oldValues);
    if (!newValues.isEmpty())
        c.insert(QStringLiteral("new"), newValues);
    return c;
}

// Changes keep their order in the array. By the tests below, refused indexes count that order from
// 0, and "Change N" error messages count it from 1.
QCborMap batch(std::initializer_list<QCborMap> changes)
{
    QCborArray list;
    for (const QCborMap& c : changes)
        list.append(c);
    QCborMap m;
    m.insert(QStringLiteral("changes"), list);
    return m;
}

// Fixture with one provider over clientes, listed by c_codcli, and two six-column clients: 1 with
// a city, and 2 without a city, with both its date and its user column NULL.
class ProviderApplyTest : public DataSetFixture
{
protected:
    // Declared before the provider because members are built in declaration order and the provider
    // is constructed with this query.
    tk::db::Query qryClientes{*db};
    Provider dspClientes{"dsp_clientes", qryClientes};

    ProviderApplyTest()
    {
        qryClientes.setSql("select * from clientes order by c_codcli");
        exec("insert into clientes values (1, 'Acme', 'Porto', false, null, null), (2, 'Bolt', null, false, null, "
             "null)");
    }

    // Reads c_nome straight from the table rather than through the provider, so it shows what was
    // committed; the code is formatted into the text, not bound.
    QString clientName(int code)
    {
        return scalar(QStringLiteral("select c_nome from clientes where c_codcli=%1").arg(code)).toString();
    }
};

// The same change to a client that another user changed meanwhile: found by its key it goes through,
// found by all its fetched values it is refused.
class UpdateModeTest : public ProviderApplyTest, public ::testing::WithParamInterface<UpdateMode>
{
};

TEST_P(UpdateModeTest, ARowChangedMeanwhileIsRefusedOnlyWhenAllValuesFindIt)
{
    // Both modes run with the same key field, so only how the modify finds its row differs between
    // them.
    dspClientes.setUpdateMode(GetParam());
    dspClientes.setKeyFields({"C_CodCli"});
    const QCborMap fetched = values({{"C_CodCli", 1},
                                     {"C_Nome", "Acme"},
                                     {"C_Cidade", "Porto"},
                                     {"c_excluido", false},
                                     {"c_dataexcluido", nullptr},
                                     {"c_codusuexcluido", nullptr}});
    // A second session changes the city after the fetch, so the fetched "Porto" no longer matches
    // the stored row.
    auto other = openSession();
    execOn(*other, "update clientes set C_Cidade='Lisboa' where c_codcli=1");

    // Tolerance 0: under WhereAll the single refusal leaves the batch uncommitted.
    const ApplyResult r = readApplyResult(
        dspClientes.applyUpdates(cbor(batch({change("modify", fetched, values({{"C_Nome", "Acme Ltd"}}))})), 0));
    // WhereKeyOnly finds the row by C_CodCli alone, which nobody changed, so the new name is
    // written next to the other user's city.
    if (GetParam() == UpdateMode::WhereKeyOnly) {
        EXPECT_TRUE(r.committed);
        EXPECT_TRUE(r.refused.isEmpty());
        EXPECT_EQ(clientName(1), "Acme Ltd");
    } else {
        EXPECT_FALSE(r.committed);
        ASSERT_EQ(r.refused.size(), 1);
        EXPECT_EQ(r.refused[0].index, 0);
        EXPECT_EQ(r.refused[0].message, "Record not found or changed by another user");
        EXPECT_EQ(clientName(1), "Acme");
    }
    // In both modes the other session's city stays, because the modify sets only C_Nome.
    EXPECT_EQ(scalar("select c_cidade from clientes where c_codcli=1").toString(), "Lisboa");
}

// Found by its key, a row needs no other original value: those are passed over unread (a wrong one
// does not matter and the hook sees the key's only), while every name is still checked.
TEST_P(UpdateModeTest, OnlyTheOriginalsThatFindTheRowAreRead)
{
    const bool byKey = GetParam() == UpdateMode::WhereKeyOnly;
    dspClientes.setUpdateMode(GetParam());
    // The key is spelt in lower case while the field is C_CodCli; the expected list {"C_CodCli"}
    // shows it is matched regardless of case and reported under the field's own spelling.
    dspClientes.setKeyFields({"c_codcli"}); // spelt otherwise than the field
    QStringList seen;
    // The hook records the names of the old values it receives; seen stays empty when the hook
    // never runs.
    dspClientes.setBeforeChange([&](ChangeRequest& c) { seen = c.oldValues().names(); });
    // C_Cidade is a string field given a number. Under WhereAll it must be read to find the row,
    // and reading fails; found by key, it is never read.
    const QCborMap wrongCity = values({{"C_CodCli", 1}, {"C_Nome", "Acme"}, {"C_Cidade", 12}});

    std::string error;
    try {
        const ApplyResult r = readApplyResult(
            dspClientes.applyUpdates(cbor(batch({change("modify", wrongCity, values({{"C_Nome", "Acme Ltd"}}))})), 0));
        EXPECT_EQ(r.committed, byKey);
    } catch (const DataSetError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, byKey ? "" : "Field 'C_Cidade' of kind string cannot take a number");
    EXPECT_EQ(clientName(1), byKey ? "Acme Ltd" : "Acme");
    // By key, the hook sees only the key's original value; under WhereAll the check fails before
    // the hook runs.
    EXPECT_EQ(seen, byKey ? QStringList{"C_CodCli"} : QStringList{});

    // Even by key, an original value with an unknown name is rejected: every name is checked, and
    // only the contents of unneeded values are skipped.
    QCborMap unknown = values({{"C_CodCli", 1}});
    unknown.insert(QStringLiteral("C_Password"), 1);
    EXPECT_EQ(errorOf([&] {
                  dspClientes.applyUpdates(cbor(batch({change("modify", unknown, values({{"C_Nome", "X"}}))})), 0);
              }),
              "Change 1 names 'C_Password', which is not a field of this provider");
    // The batch with the unknown name wrote nothing, so the name is still what the first call
    // left.
    EXPECT_EQ(clientName(1), byKey ? "Acme Ltd" : "Acme");
}

// Every test of the suite runs once per update mode.
INSTANTIATE_TEST_SUITE_P(Modes, UpdateModeTest, ::testing::Values(UpdateMode::WhereKeyOnly, UpdateMode::WhereAll));

// WhereAll compares every fetched value: the NULL city and user columns must match through "is",
// and the date stored as text must equal the encoded moment.
TEST_F(ProviderApplyTest, WhereAllFindsRowsWithNullsAndDatesStoredWithoutMilliseconds)
{
    dspClientes.setUpdateMode(UpdateMode::WhereAll);
    // Stored as text with whole seconds. The fetched value is encoded from a QDate and QTime, so
    // the delete finds the row only if dates compare as moments, as sqlEquals' julianday does.
    exec("update clientes set c_dataexcluido='2026-05-04 10:00:00' where c_codcli=2");
    const QCborMap fetched = values(
        {{"C_CodCli", 2},
         {"C_Nome", "Bolt"},
         {"C_Cidade", nullptr},
         {"c_excluido", false},
         {"c_dataexcluido", encodeValue(ValueKind::DateTime, tk::values::wallClock(QDate(2026, 5, 4), QTime(10, 0)))},
         {"c_codusuexcluido", nullptr}});
    const ApplyResult r = readApplyResult(dspClientes.applyUpdates(cbor(batch({change("delete", fetched)})), 0));
    // On failure, the streamed message shows why the row was not found.
    EXPECT_TRUE(r.committed) << (r.refused.isEmpty() ? "" : r.refused[0].message.toStdString());
    EXPECT_EQ(scalar("select count(*) from clientes where c_codcli=2").toInt(), 0);
}

TEST_F(ProviderApplyTest, AColumnOfAJoinedTableIsNeverWritten)
{
    addWorkOrders(2);
    tk::db::Query list(*db);
    list.setSql(workOrderListSql(""));
    // The list joins clientes to taskarions, so C_Nome here is a column of the joined client
    // table, not of the table the changes go to.
    Provider dsp("dsp_Taskarions", list);
    dsp.setKeyFields({"C_CodWork"});
    // The modify sets both the joined C_Nome and the order's own C_ShortDescription, and the
    // insert also carries a C_Nome.
    const QCborMap b = batch({
        change("modify", values({{"C_CodWork", 1}}),
               values({{"C_Nome", "Renamed"}, {"C_ShortDescription", "New text"}})),
        change("insert", {}, values({{"C_CodWork", 9}, {"C_CodCli", 1}, {"C_Nome", "Other name"}})),
    });
    const ApplyResult r = readApplyResult(dsp.applyUpdates(cbor(b), 0));
    ASSERT_TRUE(r.committed) << (r.refused.isEmpty() ? "" : r.refused[0].message.toStdString());
    // The order's own column is written and the new order is inserted, while the joined values are
    // dropped rather than refusing the changes.
    EXPECT_EQ(scalar("select C_ShortDescription from taskarions where c_codwork=1").toString(), "New text");
    EXPECT_EQ(scalar("select count(*) from taskarions where c_codwork=9").toInt(), 1);
    // The client names read back as before, so neither "Renamed" nor "Other name" reached
    // clientes.
    EXPECT_EQ(scalar("select group_concat(c_nome) from clientes order by c_codcli").toString(), "Acme,Bolt,Client 3");
}

TEST_F(ProviderApplyTest, ARefusedChangeUndoesTheWholeBatchWithoutTolerance)
{
    dspClientes.setKeyFields({"C_CodCli"});
    // The third change deletes client 42, which does not exist, so it finds no row and is refused.
    const QCborMap b = batch({
        change("insert", {}, values({{"C_CodCli", 3}, {"C_Nome", "Cargo"}})),
        change("modify", values({{"C_CodCli", 1}}), values({{"C_Nome", "Acme 2"}})),
        change("delete", values({{"C_CodCli", 42}})),
    });
    // Tolerance 0: the refusal at index 2 rolls back the insert and the modify before it, so the
    // count stays 2 and the name stays "Acme".
    const ApplyResult strict = readApplyResult(dspClientes.applyUpdates(cbor(b), 0));
    EXPECT_FALSE(strict.committed);
    ASSERT_EQ(strict.refused.size(), 1);
    EXPECT_EQ(strict.refused[0].index, 2);
    EXPECT_EQ(scalar("select count(*) from clientes").toInt(), 2);
    EXPECT_EQ(clientName(1), "Acme");

    // Tolerance -1 with the same batch: because the strict run rolled back, client 3 can be
    // inserted again, the modify goes through, and the delete is the only refusal.
    const ApplyResult tolerant = readApplyResult(dspClientes.applyUpdates(cbor(b), -1));
    EXPECT_TRUE(tolerant.committed);
    ASSERT_EQ(tolerant.refused.size(), 1);
    EXPECT_EQ(clientName(3), "Cargo");
    EXPECT_EQ(clientName(1), "Acme 2");
}

TEST_F(ProviderApplyTest, ABatchNamingAnUnknownFieldIsRefusedWhole)
{
    dspClientes.setKeyFields({"C_CodCli"});
    const QCborMap b = batch({
        change("insert", {}, values({{"C_CodCli", 3}, {"C_Nome", "Cargo"}})),
        change("modify", values({{"C_CodCli", 1}}), values({{"C_Password", "x"}})),
    });
    // An unknown field fails the whole call even with tolerance -1; the unchanged count shows that
    // the valid insert before it was not kept either.
    EXPECT_EQ(errorOf([&] { dspClientes.applyUpdates(cbor(b), -1); }),
              "Change 2 names 'C_Password', which is not a field of this provider");
    EXPECT_EQ(scalar("select count(*) from clientes").toInt(), 2);
}

TEST_F(ProviderApplyTest, AChangeOfNoKnownKindIsRefusedWhole)
{
    dspClientes.setKeyFields({"C_CodCli"});
    const QCborMap fine = change("modify", values({{"C_CodCli", 2}}), values({{"C_Nome", "Bolt 2"}}));
    // Each value is a kind that must not be accepted: missing, a number, an unlisted word, the
    // right word in another case, a tagged string, and an array holding the word.
    for (const QCborValue& kind : {QCborValue(), QCborValue(2), QCborValue("update"), QCborValue("Modify"),
                                   QCborValue(QCborTag(1), "modify"), QCborValue(QCborArray{"modify"})}) {
        QCborMap odd = change("modify", values({{"C_CodCli", 1}}), values({{"C_Nome", "Acme 2"}}));
        // A default QCborValue is undefined; here it stands for removing the kind altogether.
        if (kind.isUndefined())
            odd.remove(QStringLiteral("kind"));
        else
            odd.insert(QStringLiteral("kind"), kind);
        // Tolerance -1 does not help: the whole batch fails, including the valid first change to
        // client 2.
        EXPECT_EQ(errorOf([&] {
                      dspClientes.applyUpdates(cbor(batch({fine, odd})), -1);
                  }),
                  "Change 2 of the batch has an unknown kind")
            << kind.toDiagnosticNotation().toStdString();
    }
    EXPECT_EQ(clientName(1), "Acme");
    EXPECT_EQ(clientName(2), "Bolt");
}

// One value a field cannot take, with the exact message the batch must fail with.
struct BadValueCase
{
    const char* field;
    QCborValue value;
    const char* error;
};

// Lets gtest print a case as its field and its value in CBOR diagnostic notation.
void PrintTo(const BadValueCase& c, std::ostream* os)
{
    *os << c.field << " = " << c.value.toDiagnosticNotation().toStdString();
}

class BadValueTest : public ProviderApplyTest, public ::testing::WithParamInterface<BadValueCase>
{
};

// A bad value may come back as a refusal or as a thrown DataSetError. Both are folded into one
// string, with "not refused" standing for a committed change, and the row must stay untouched.
TEST_P(BadValueTest, IsRefusedAndNothingIsWritten)
{
    dspClientes.setKeyFields({"C_CodCli"});
    const BadValueCase& c = GetParam();
    const QCborMap b = batch({change("modify", values({{"C_CodCli", 1}}), values({{c.field, c.value}}))});
    std::string error;
    try {
        const ApplyResult r = readApplyResult(dspClientes.applyUpdates(cbor(b), 0));
        EXPECT_FALSE(r.committed);
        error = r.refused.isEmpty() ? "not refused" : r.refused[0].message.toStdString();
    } catch (const DataSetError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(clientName(1), "Acme");
    // The city is checked too, so no other column of the row was written.
    EXPECT_EQ(scalar("select c_cidade from clientes where c_codcli=1").toString(), "Porto");
}

// The cases are: 51 characters for a 50-character field, a number for a string, 1 shifted left by
// 40 (1099511627776) beyond the field's range, NaN for an integer, 1 for a boolean, and an
// infinite tagged date.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(
        BadValueCase{"C_Nome", QString(51, 'x'), "Field 'C_Nome' holds at most 50 characters; the value has 51"},
        BadValueCase{"C_Nome", 12, "Field 'C_Nome' of kind string cannot take a number"},
        BadValueCase{"c_codusuexcluido", qint64(1) << 40,
                     "Value 1099511627776 is out of range for field 'c_codusuexcluido'"},
        BadValueCase{"c_codusuexcluido", std::nan(""), "Field 'c_codusuexcluido' of kind integer cannot take a number"},
        BadValueCase{"c_excluido", 1, "Field 'c_excluido' of kind boolean cannot take a number"},
        BadValueCase{"c_dataexcluido", QCborValue(QCborTag(kAutomationDateTag), INFINITY),
                     "Field 'c_dataexcluido' of kind datetime cannot take the date number inf"}));

TEST_F(ProviderApplyTest, HooksAlterNewValuesOrRefuseTheChange)
{
    // The users row's fourth column holds the stored hash the modify below must keep.
    exec("insert into users values (1, 'Ann', 'ANN', 'stored-hash', 0, false)");
    tk::db::Query qryUsers(*db);
    qryUsers.setSql("select * from users order by c_codusu");
    Provider dspUsers("dsp_users", qryUsers);
    dspUsers.setKeyFields({"C_CodUsu"});
    QStringList seen;
    // The hook runs once per change in batch order. It addresses one field under several
    // spellings, refuses deletes by throwing ChangeRefused, and rewrites the password before it is
    // written.
    dspUsers.setBeforeChange([&](ChangeRequest& c) {
        seen << changeKindName(c.kind());
        if (c.kind() == ChangeKind::Delete)
            throw ChangeRefused("Access denied! Contact administrator");
        if (c.hasNewValue("c_password")) {
            const QString typed = c.newValue("C_PASSWORD").toString();
            if (typed.isEmpty())
                c.removeNewValue("c_password"); // left empty: the stored hash stays
            else
                c.setNewValue("C_password", "hash-of-" + typed + QString(80, '!'));
        }
    });
    const QCborMap b = batch({
        change("modify", values({{"C_CodUsu", 1}}), values({{"C_Nome", "Anne"}, {"C_password", ""}})),
        change("insert", {}, values({{"C_CodUsu", 2}, {"C_Nome", "Bob"}, {"C_password", "pw"}})),
        change("delete", values({{"C_CodUsu", 1}})),
    });
    // Tolerance -1: the refused delete does not undo the modify and the insert before it.
    const ApplyResult r = readApplyResult(dspUsers.applyUpdates(cbor(b), -1));
    EXPECT_EQ(seen, (QStringList{"modify", "insert", "delete"}));
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_EQ(r.refused[0].message, "Access denied! Contact administrator");
    // The hook removed the empty password from the modify, so the stored hash stays while the new
    // name is written.
    EXPECT_EQ(scalar("select c_password from users where c_codusu=1").toString(), "stored-hash");
    EXPECT_EQ(scalar("select c_nome from users where c_codusu=1").toString(), "Anne");
    // The value the hook set is written whole in place of the typed password.
    EXPECT_EQ(scalar("select c_password from users where c_codusu=2").toString(), "hash-of-pw" + QString(80, '!'));
}

TEST_F(ProviderApplyTest, AReadOnlyProviderRefusesEveryChange)
{
    dspClientes.setKeyFields({"C_CodCli"});
    dspClientes.setReadOnly(true);
    // With tolerance -1, a read-only provider reports the insert as refused instead of failing the
    // call, and the table keeps its two clients.
    const ApplyResult r =
        readApplyResult(dspClientes.applyUpdates(cbor(batch({change("insert", {}, values({{"C_CodCli", 5}}))})), -1));
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_EQ(r.refused[0].message, "Provider 'dsp_clientes' does not accept changes");
    EXPECT_EQ(scalar("select count(*) from clientes").toInt(), 2);
}

TEST_F(ProviderApplyTest, ADuplicateKeyIsRefusedWithTheEnginesMessage)
{
    dspClientes.setKeyFields({"C_CodCli"});
    // Client 1 already exists, so the insert breaks the table's unique key; the refusal carries
    // the engine's own text, checked only for "UNIQUE".
    const ApplyResult r = readApplyResult(dspClientes.applyUpdates(
        cbor(batch({change("insert", {}, values({{"C_CodCli", 1}, {"C_Nome", "Twin"}}))})), 0));
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_TRUE(r.refused[0].message.contains("UNIQUE")) << r.refused[0].message.toStdString();
}

} // namespace
