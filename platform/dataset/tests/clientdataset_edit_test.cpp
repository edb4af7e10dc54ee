/*
 * Tests editing through a ClientDataSet opened over the clientes and suplies tables with the
 * ClientFixture helpers. A filter of the form field=value is parsed when set and checked against
 * the field's kind when the dataset opens. It hides rows whose value is NULL, and a posted change
 * that fails it drops the row from view while the change waits in the log for applyUpdates.
 * setValue checks the state, the field name, the kind, the length and the range, and a refused
 * value leaves the row as it was. The suplies tests cover a calculated field, the order in which
 * the handlers fire, and what a throwing handler leaves behind.
 */
#include "clientfixture.h"

using namespace tk::dataset;

namespace {

class ClientEditTest : public ClientFixture
{
protected:
    ClientDataSet clientes;

    ClientEditTest()
    {
        // Four clients whose c_excluido is false for codes 1 and 4, NULL for 2 and true for 3, so
        // one filter on that flag shows how each case is treated.
        exec("insert into clientes values (1, 'Acme', 'Porto', false, null, null), "
             "(2, 'Bolt', null, null, null, null), (3, 'Cargo', null, true, null, null), "
             "(4, 'Dyn', null, false, null, null)");
        // Ordering by c_codcli makes each row's position follow its code, which the expected lists
        // of codes and moveTo below rely on.
        addProvider("dsp_clientes", "select * from clientes order by c_codcli").setUpdateMode(UpdateMode::WhereAll);
        attach(clientes, "dsp_clientes");
    }
};

// Each spelling listed below runs the same test, so the field name and the literal false are
// expected to match without regard to case or the spaces around =.
class FilterSpellingTest : public ClientEditTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(FilterSpellingTest, HidesSoftDeletedRowsAndRowsWithoutTheFlag)
{
    clientes.setFilter(QString::fromUtf8(GetParam()));
    clientes.open();
    EXPECT_EQ(column(clientes, "c_codcli"), (QList<int>{1, 4})) << "2 has NULL, 3 is deleted";
}

INSTANTIATE_TEST_SUITE_P(Spellings, FilterSpellingTest,
                         ::testing::Values("c_excluido=false", "C_excluido=false", "C_EXCLUIDO = False"));

TEST_F(ClientEditTest, ANullMatchesNeitherTrueNorFalse)
{
    clientes.setFilter("c_excluido=true");
    clientes.open();
    EXPECT_EQ(column(clientes, "c_codcli"), (QList<int>{3}));
    // Clearing the filter on an open dataset shows all four rows again, the NULL and true ones
    // included, without a reopen.
    clientes.setFilter("");
    EXPECT_EQ(clientes.recordCount(), 4);
}

TEST_F(ClientEditTest, ASoftDeletedRowDisappearsOnPostBeforeTheApply)
{
    clientes.setFilter("c_excluido=false");
    clientes.open();
    ASSERT_TRUE(clientes.locate("c_codcli", 1));
    clientes.edit();
    clientes.setValue("c_excluido", true);
    // While the row is in edit state it still counts, although its new value fails the filter;
    // only post checks it against the filter again.
    EXPECT_EQ(clientes.recordCount(), 2) << "still shown while being edited";
    clientes.post();
    EXPECT_EQ(column(clientes, "c_codcli"), (QList<int>{4}));
    EXPECT_EQ(clientes.value("c_codcli").toInt(), 4) << "the next row becomes current";
    EXPECT_EQ(clientes.changeCount(), 1);
    // The change is held only in the dataset's log, so the table keeps 0 for code 1 until
    // applyUpdates writes it.
    EXPECT_EQ(scalar("select c_excluido from clientes where c_codcli=1").toInt(), 0);
    EXPECT_EQ(clientes.applyUpdates(0), 0);
    EXPECT_EQ(scalar("select c_excluido from clientes where c_codcli=1").toInt(), 1);
}

TEST_F(ClientEditTest, MovingOnFromARowThatPostingHidesLandsOnTheRowAskedFor)
{
    exec("update clientes set c_excluido=false");
    clientes.setFilter("c_excluido=false");
    clientes.open();
    clientes.edit();
    clientes.setValue("c_excluido", true);
    ASSERT_TRUE(clientes.moveTo(2)); // the row shown third while the first is edited: Cargo
    EXPECT_EQ(clientes.value("c_nome").toString(), "Cargo");
    // Moving away posted the edit, so code 1 has left the list, and the row reached was chosen by
    // its place in the list as it stood before that post.
    EXPECT_EQ(column(clientes, "c_codcli"), (QList<int>{2, 3, 4}));
}

TEST_F(ClientEditTest, DeletingUntilTheEndEndsWhenTheLastRowIsGone)
{
    clientes.open();
    int deleted = 0;
    // remove itself moves to the following row, so the loop needs no next(); the cap of 10 ends
    // the loop should eof never turn true, and the expected 4 shows that it ended because the rows
    // ran out.
    for (clientes.first(); !clientes.eof() && deleted < 10; ++deleted)
        clientes.remove();
    EXPECT_EQ(deleted, 4);
    EXPECT_TRUE(clientes.bof());
    EXPECT_EQ(clientes.changeCount(), 4);

    // cancelUpdates drops the four deletions still in the log and brings the rows back.
    clientes.cancelUpdates();
    clientes.first();
    ASSERT_FALSE(clientes.eof());
    // A filter set on an open dataset applies at once, and when no row passes, eof is true without
    // any move.
    clientes.setFilter("c_nome='Nobody'");
    EXPECT_TRUE(clientes.eof()) << "a filter that hides every row leaves nothing to walk";
}

TEST_F(ClientEditTest, FiltersOfAnotherKindOrShapeAreRefused)
{
    // An operator other than = is refused as soon as the filter is set, before any field is known.
    EXPECT_EQ(errorOf([&] { clientes.setFilter("c_excluido<>false"); }),
              "Filter 'c_excluido<>false' is not of the form field=value");
    // A value of the wrong kind for the field is taken by setFilter but refused by open, once the
    // field's kind is read; the message spells the field as the dataset defines it, C_Nome.
    clientes.setFilter("c_nome=false");
    EXPECT_EQ(errorOf([&] { clientes.open(); }),
              "Filter 'c_nome=false' compares field 'C_Nome' of kind string with a value of another kind");
    EXPECT_FALSE(clientes.isActive());
    clientes.setFilter("c_nome='Bolt'");
    clientes.open();
    EXPECT_EQ(column(clientes, "c_codcli"), (QList<int>{2}));
}

struct BadEditCase
{
    const char* field;
    QVariant value;
    const char* error;
};

// GoogleTest calls PrintTo to show a parameter in failure output instead of its raw bytes.
void PrintTo(const BadEditCase& c, std::ostream* os) { *os << c.field << " = " << c.value.toString().toStdString(); }

class BadEditTest : public ClientEditTest, public ::testing::WithParamInterface<BadEditCase>
{
};

TEST_P(BadEditTest, IsRefusedAndTheValueStays)
{
    clientes.open();
    clientes.edit();
    // The value from before the attempt is kept to show that a refused setValue changes nothing;
    // the post that follows then logs no change.
    const QVariant before = clientes.value(GetParam().field);
    EXPECT_EQ(errorOf([&] { clientes.setValue(GetParam().field, GetParam().value); }), GetParam().error);
    EXPECT_EQ(clientes.value(GetParam().field), before);
    clientes.post();
    EXPECT_EQ(clientes.changeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadEditTest,
    ::testing::Values(
        BadEditCase{"c_nome", QString(51, 'n'), "Field 'C_Nome' holds at most 50 characters; the value has 51"},
        BadEditCase{"c_codusuexcluido", "12", "Field 'c_codusuexcluido' takes a value of kind integer, not text"},
        BadEditCase{"c_codusuexcluido", 2.5, "Value 2.5 is not an integer for field 'c_codusuexcluido'"},
        BadEditCase{"c_codusuexcluido", qlonglong(1) << 33,
                    "Value 8589934592 is out of range for field 'c_codusuexcluido'"},
        BadEditCase{"c_excluido", 1, "Field 'c_excluido' takes a value of kind boolean, not an integer"},
        BadEditCase{"c_dataexcluido", QTime(1, 0),
                    "Field 'c_dataexcluido' takes a value of kind datetime, not a time"}));

TEST_F(ClientEditTest, EditsNeedEditOrInsertState)
{
    clientes.open();
    // In browse state a known field is refused for the state, while an unknown one is reported as
    // not found, so the field name is resolved before the state is checked.
    EXPECT_EQ(errorOf([&] { clientes.setValue("c_nome", "x"); }),
              "The dataset 'dsp_clientes' is not in edit or insert state");
    EXPECT_EQ(errorOf([&] { clientes.setValue("c_missing", 1); }), "Field 'c_missing' not found");
    clientes.edit();
    clientes.setValue("c_nome", QString(50, 'n'));
    clientes.cancel();
    EXPECT_EQ(clientes.value("c_nome").toString(), "Acme");
    EXPECT_EQ(clientes.changeCount(), 0);
}

TEST_F(ClientEditTest, DateTimesAreKeptAsWallClockValues)
{
    clientes.open();
    clientes.edit();
    const QDateTime local(QDate(2026, 3, 29), QTime(2, 30), Qt::LocalTime);
    clientes.setValue("c_dataexcluido", local);
    clientes.post();
    EXPECT_EQ(clientes.applyUpdates(0), 0);
    // Concatenating with '' makes the query return the column as text, so the check sees the
    // stored value as written: the same hour and minute that were set, with no shift for the local
    // zone.
    EXPECT_EQ(scalar("select '' || c_dataexcluido from clientes where c_codcli=1").toString(),
              "2026-03-29 02:30:00.000");
}

class SupliesTest : public ClientFixture
{
protected:
    ClientDataSet suplies;

    SupliesTest()
    {
        // The third argument marks the key fields. The SQL names its parameters codorder and
        // SeqItem while they are set as codorder and seqitem, so parameter names are matched
        // without regard to case.
        addProvider("dsp_suplies", "select * from suplies where C_CodOrder=:codorder and C_SeqItem=:SeqItem",
                    {"C_CodOrder", "C_SeqItem", "C_SeqSuplie"});
        providers.provider("dsp_suplies").query().setParam("codorder", 1);
        providers.provider("dsp_suplies").query().setParam("seqitem", 1);
        attach(suplies, "dsp_suplies");
        suplies.addCalculatedField("Clc_total", ValueKind::Float);
        suplies.setOnCalcFields([](ClientDataSet& ds) {
            ds.setValue("clc_total", ds.value("C_qtde").toDouble() * ds.value("C_preco").toDouble());
        });
        suplies.setFilter("c_excluido=false");
    }
};

TEST_F(SupliesTest, CalculatedTotalFollowsQuantityAndPrice)
{
    exec("insert into suplies values (1, 1, 1, 7, 2, 10, 'bolt', false)");
    suplies.open();
    EXPECT_DOUBLE_EQ(suplies.value("Clc_total").toDouble(), 20.0);
    EXPECT_TRUE(suplies.field("clc_total").calculated);

    suplies.append();
    EXPECT_DOUBLE_EQ(suplies.value("clc_total").toDouble(), 0.0) << "a missing value counts as 0";
    suplies.setValue("C_qtde", 3);
    suplies.setValue("C_preco", 2.5);
    // Each setValue runs the calc handler again, so after 3 and 2.5 the total is 7.5 without any
    // post.
    EXPECT_DOUBLE_EQ(suplies.value("clc_total").toDouble(), 7.5);
    EXPECT_EQ(errorOf([&] { suplies.setValue("clc_total", 1.0); }),
              "Field 'Clc_total' is calculated and cannot be set");
    suplies.setValue("C_CodOrder", 1);
    suplies.setValue("C_SeqItem", 1);
    suplies.setValue("C_SeqSuplie", 2);
    suplies.setValue("c_excluido", false);
    suplies.post();
    EXPECT_EQ(suplies.applyUpdates(0), 0);
    EXPECT_DOUBLE_EQ(scalar("select c_qtde * c_preco from suplies where c_seqsuplie=2").toDouble(), 7.5);
    // The calculated field is not a column of the table: suplies has no column whose name starts
    // with clc.
    EXPECT_EQ(scalar("select count(*) from pragma_table_info('suplies') where name like 'clc%'").toInt(), 0);
}

TEST_F(SupliesTest, EventsFireInThePlatformsOrder)
{
    exec("insert into suplies values (1, 1, 1, 7, 2, 10, 'bolt', false)");
    QStringList order;
    suplies.setOnNewRecord([&](ClientDataSet& ds) {
        order << "new-record";
        ds.setValue("c_excluido", false);
    });
    suplies.setBeforePost([&](ClientDataSet& ds) {
        order << "before-post";
        if (ds.state() == ClientDataSet::State::Insert)
            ds.setValue("C_SeqSuplie", 2);
    });
    suplies.setAfterPost([&](ClientDataSet&) { order << "after-post"; });
    suplies.setAfterScroll([&](ClientDataSet&) { order << "after-scroll"; });
    suplies.setAfterApplyUpdates([&](ClientDataSet&) { order << "after-apply"; });
    suplies.setOnCalcFields([&](ClientDataSet&) { order << "calc"; });

    suplies.open();
    EXPECT_EQ(order, (QStringList{"calc", "after-scroll"}));
    order.clear();
    suplies.append();
    EXPECT_EQ(order, (QStringList{"new-record", "calc", "calc", "after-scroll"}));
    order.clear();
    suplies.setValue("C_CodOrder", 1);
    suplies.setValue("C_SeqItem", 1);
    suplies.post();
    // The two calc entries before before-post come from the two setValue calls above, and the one
    // after it from the setValue inside the BeforePost handler, which runs only in Insert state.
    EXPECT_EQ(order, (QStringList{"calc", "calc", "before-post", "calc", "after-post"}));
    order.clear();
    suplies.applyUpdates(0);
    EXPECT_EQ(order, (QStringList{"after-apply"}));
    order.clear();
    suplies.first();
    suplies.next();
    EXPECT_EQ(order, (QStringList{"after-scroll", "after-scroll"}));
}

TEST_F(SupliesTest, ABeforePostThatThrowsLeavesTheRowBeingInsertedWithItsValues)
{
    suplies.open();
    suplies.setBeforePost([](ClientDataSet&) { throw std::runtime_error("server unreachable"); });
    suplies.append();
    suplies.setValue("C_Desc", "washer");
    EXPECT_EQ(errorOf([&] { suplies.post(); }), "server unreachable");
    // Nothing enters the log, and the row stays in Insert state with its values until cancel
    // removes it, leaving the dataset as empty as before.
    EXPECT_EQ(suplies.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(suplies.value("c_desc").toString(), "washer");
    EXPECT_EQ(suplies.changeCount(), 0);
    suplies.cancel();
    EXPECT_EQ(suplies.recordCount(), 0);
}

TEST_F(SupliesTest, ANewRecordHandlerThatThrowsUndoesTheAppend)
{
    suplies.open();
    suplies.setOnNewRecord([](ClientDataSet&) { throw std::runtime_error("no current order"); });
    EXPECT_EQ(errorOf([&] { suplies.append(); }), "no current order");
    // A throw from OnNewRecord ends the append: the dataset is back in Browse state with no row
    // added.
    EXPECT_EQ(suplies.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(suplies.recordCount(), 0);
}

// A bound control reads the current row whenever the dataset signals; while a row leaves the list,
// that must never be the row being removed.
TEST_F(ClientEditTest, ListenersReadAValidRowWhileAnAppendIsCancelledOrARowDeleted)
{
    clientes.open();
    QStringList seen;
    const auto look = [&] { seen << clientes.value("c_nome").toString(); };
    QObject::connect(&clientes, &ClientDataSet::rowsRemoved, look);
    QObject::connect(&clientes, &ClientDataSet::stateChanged, look);
    QObject::connect(&clientes, &ClientDataSet::currentChanged, look);

    clientes.last();
    clientes.append();
    clientes.setValue("c_nome", "Zed");
    seen.clear();
    clientes.cancel();
    EXPECT_FALSE(seen.contains("Zed"));
    EXPECT_EQ(seen.last(), "Dyn") << "the row current before the append is current again";

    seen.clear();
    // Removing the last row makes the row before it current, and no signal raised meanwhile reads
    // the removed row.
    clientes.remove();
    EXPECT_FALSE(seen.contains("Dyn"));
    EXPECT_EQ(seen.last(), "Cargo");
}

} // namespace
