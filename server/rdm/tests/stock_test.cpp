/*
 * Checks the server's stock calls on a connection signed in through StockFixture.
 * Registrar_historico_part writes one histpart row holding the stock before and the stock that a
 * kind 1 or kind 2 call would leave. It takes its key from the HISTPART counter in cfgs but moves
 * no stock itself; Aumentar_estoque and Diminuir_estoque then change parts.c_quantidade. The other
 * tests show that non-finite quantities, deleted parts, missing rights and overlong notes are
 * refused before any row, stock or key changes, and that a failed insert hands its key back.
 */
#include "stockfixture.h"

#include "platform/db/valuecodec.h"

#include <functional>
#include <limits>

using namespace tk::server;

namespace {

// Part code for every test; the deleted-part message expected below contains it, so the two change
// together.
constexpr int kPart = 42;

// Adds nothing, so the TEST_F cases share the fixture under their own suite name.
class StockTest : public StockFixture
{
};

// One hand movement as the stock dialog sends it: the history row first, then the stock call.
struct Movement
{
    const char* name;
    QVariant initial; // null: the stock column is empty
    // 1 leads to Aumentar_estoque, 2 to Diminuir_estoque, and any other value to no stock call at
    // all.
    int kind;
    double quantity;
    // Expected c_saldoantes: the stock read before the history row, with an empty column read as
    // 0.
    double before;
    double after; // as the history row records it
    double finalStock; // the stock once the dialog's second call ran
    friend void PrintTo(const Movement& c, std::ostream* os) { *os << c.name; }
};

class MovementTest : public StockFixture, public ::testing::WithParamInterface<Movement>
{
};

TEST_P(MovementTest, HistoryRecordsTheStockBeforeAndTheStockTheNextCallProduces)
{
    const Movement& m = GetParam();
    auto rdm = signedIn();
    addPart(*rdm, kPart, m.initial);
    // Read first so that both the new row's key and the counter can be checked to have moved by
    // exactly one.
    const int keyBefore = scalar(*rdm, "select c_chave from cfgs where c_entidade='HISTPART'").toInt();
    const QDateTime start = tk::values::currentWallClock();

    // The history row goes first, as in the dialog, and the next check requires it to leave the
    // stock as it was.
    rdm->runMethod([&] { rdm->Registrar_historico_part(kPart, m.quantity, m.kind, "counted again", kUser); });
    EXPECT_EQ(rdm->Saldo_Atual(kPart), m.initial.toDouble()) << "a history row moves no stock";
    if (m.kind == 1)
        rdm->runMethod([&] { rdm->Aumentar_estoque(m.quantity, kPart); });
    else if (m.kind == 2)
        rdm->runMethod([&] { rdm->Diminuir_estoque(m.quantity, kPart); });

    EXPECT_EQ(rdm->Saldo_Atual(kPart), m.finalStock);
    tk::db::Query q(rdm->session());
    q.setSql("select * from histpart");
    q.open();
    // ASSERT ends the test here, so the value reads below never run on an empty result.
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value("c_codhist").toInt(), keyBefore + 1);
    EXPECT_EQ(q.value("c_codpart").toInt(), kPart);
    EXPECT_EQ(q.value("c_quantidade").toDouble(), m.quantity);
    EXPECT_EQ(q.value("c_tipomov").toInt(), m.kind);
    EXPECT_EQ(q.value("c_saldoantes").toDouble(), m.before);
    EXPECT_EQ(q.value("c_saldoapos").toDouble(), m.after);
    EXPECT_EQ(q.value("c_descri").toString(), "counted again");
    EXPECT_EQ(q.value("c_codusu").toInt(), kUser);
    const QDateTime when = q.value("c_data").toDateTime();
    // c_data must lie between the start, less one millisecond, and the moment of this check.
    EXPECT_TRUE(when >= start.addMSecs(-1) && when <= tk::values::currentWallClock()) << when.toString().toStdString();
    // Stepping past the one row must reach the end, so exactly one row was written.
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(scalar(*rdm, "select c_chave from cfgs where c_entidade='HISTPART'").toInt(), keyBefore + 1);
}

// Traced: OutBelowZero starts at 10 and takes 12 out, so before is 10 and after is 10 - 12 = -2,
// and the stock ends at -2 with no floor at zero. OtherKindRecordsZeroAndMovesNothing uses kind 5:
// the row records 0 as the stock after, while the stock stays 10. The two Empty cases start from a
// null column, which reads as 0.
INSTANTIATE_TEST_SUITE_P(Movements, MovementTest,
                         ::testing::Values(Movement{"In", 10.0, 1, 5, 10, 15, 15},
                                           Movement{"OutBelowZero", 10.0, 2, 12, 10, -2, -2},
                                           Movement{"InOfNothing", 10.0, 1, 0, 10, 10, 10},
                                           Movement{"FractionsKept", 10.0, 1, 2.5, 10, 12.5, 12.5},
                                           Movement{"OutFraction", 10.0, 2, 0.25, 10, 9.75, 9.75},
                                           Movement{"EmptyStockCountsAsZero", QVariant(), 1, 4, 0, 4, 4},
                                           Movement{"EmptyStockGoesNegative", QVariant(), 2, 1.5, 0, -1.5, -1.5},
                                           Movement{"OtherKindRecordsZeroAndMovesNothing", 10.0, 5, 3, 10, 0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a parts row the two stock calls throw nothing and insert no row, and the stock reads 0.
// The history row still records before 0 and, for kind 2 with 3, after 0 - 3 = -3.
TEST_F(StockTest, APartWithoutARowStaysWithoutOne)
{
    auto rdm = signedIn();
    rdm->runMethod([&] { rdm->Aumentar_estoque(5, kPart); });
    rdm->runMethod([&] { rdm->Diminuir_estoque(2, kPart); });
    rdm->runMethod([&] { rdm->Registrar_historico_part(kPart, 3, 2, "", kUser); });
    EXPECT_EQ(count(*rdm, "parts"), 0);
    EXPECT_EQ(rdm->Saldo_Atual(kPart), 0.0);
    EXPECT_EQ(scalar(*rdm, "select c_saldoantes from histpart").toDouble(), 0.0);
    EXPECT_EQ(scalar(*rdm, "select c_saldoapos from histpart").toDouble(), -3.0);
}

// Each of NaN, +infinity and -infinity goes to each of the three calls, nine attempts in all. Each
// attempt must throw the same invalid_argument, and afterwards the stock, the history and the
// counter must be as before.
TEST_F(StockTest, NonFiniteQuantitiesAreRefusedAndChangeNothing)
{
    auto rdm = signedIn();
    addPart(*rdm, kPart, 10.0);
    const QList<std::function<void(double)>> calls{
        [&](double q) { rdm->Aumentar_estoque(q, kPart); },
        [&](double q) { rdm->Diminuir_estoque(q, kPart); },
        [&](double q) { rdm->Registrar_historico_part(kPart, q, 1, "x", kUser); },
    };
    for (const double q : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()})
        for (qsizetype i = 0; i < calls.size(); ++i) {
            try {
                rdm->runMethod([&] { calls[i](q); });
                // Reached only when the call returned instead of throwing.
                ADD_FAILURE() << "call " << i << " took " << q;
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "The quantity must be a finite number");
            }
        }
    EXPECT_EQ(stock(*rdm, kPart).toDouble(), 10.0);
    EXPECT_EQ(count(*rdm, "histpart"), 0);
    EXPECT_EQ(scalar(*rdm, "select c_chave from cfgs where c_entidade='HISTPART'").toInt(), 0);
}

TEST_F(StockTest, APartDeletedByAnotherUserTakesNoMovement)
{
    auto rdm = signedIn();
    // The part is stored with its deleted flag set, so all three calls must refuse it with a
    // message naming its code.
    addPart(*rdm, kPart, 10.0, true);
    const QList<std::function<void()>> calls{
        [&] { rdm->Registrar_historico_part(kPart, 1, 1, "x", kUser); },
        [&] { rdm->Aumentar_estoque(1, kPart); },
        [&] { rdm->Diminuir_estoque(1, kPart); },
    };
    for (qsizetype i = 0; i < calls.size(); ++i) {
        try {
            rdm->runMethod(calls[i]);
            ADD_FAILURE() << "call " << i << " moved a deleted part";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "The part 42 was deleted by another user.");
        }
    }
    EXPECT_EQ(stock(*rdm, kPart).toDouble(), 10.0);
    EXPECT_EQ(count(*rdm, "histpart"), 0);
    EXPECT_EQ(scalar(*rdm, "select c_chave from cfgs where c_entidade='HISTPART'").toInt(), 0);
}

// reader never signed in, and viewer is signed in with a type holding no right. For both, the
// three writes throw AccessDenied, while Saldo_Atual answers and Atualizar_Estoque runs without
// throwing. The checks after the loop show that none of it changed the stock or wrote history.
TEST_F(StockTest, StockWritesNeedASignedInUserWithTheStockRight)
{
    auto reader = newConnection();
    addPart(*reader, kPart, 10.0);
    auto viewer = signedIn(kViewer);
    for (TRdm_Taskarions* rdm : {reader.get(), viewer.get()}) {
        EXPECT_THROW(rdm->runMethod([&] { rdm->Aumentar_estoque(1, kPart); }), AccessDenied);
        EXPECT_THROW(rdm->runMethod([&] { rdm->Diminuir_estoque(1, kPart); }), AccessDenied);
        EXPECT_THROW(rdm->runMethod([&] { rdm->Registrar_historico_part(kPart, 1, 1, "", kUser); }), AccessDenied);
        EXPECT_EQ(rdm->runMethod([&] { return rdm->Saldo_Atual(kPart); }), 10.0) << "reading needs no right";
        rdm->runMethod([&] { rdm->Atualizar_Estoque(kPart); });
    }
    EXPECT_EQ(stock(*reader, kPart).toDouble(), 10.0);
    EXPECT_EQ(count(*reader, "histpart"), 0);
}

// A 513-character note throws before any key is taken, so the following 512-character note gets
// key 1 and is stored whole.
TEST_F(StockTest, ANoteLongerThanItsColumnIsRefusedWithoutUsingAKey)
{
    auto rdm = signedIn();
    EXPECT_THROW(rdm->runMethod([&] { rdm->Registrar_historico_part(kPart, 1, 1, QString(513, u'n'), kUser); }),
                 std::invalid_argument);
    EXPECT_EQ(count(*rdm, "histpart"), 0);
    rdm->runMethod([&] { rdm->Registrar_historico_part(kPart, 1, 1, QString(512, u'n'), kUser); });
    EXPECT_EQ(scalar(*rdm, "select c_codhist from histpart").toInt(), 1);
    EXPECT_EQ(scalar(*rdm, "select length(c_descri) from histpart").toInt(), 512);
}

TEST_F(StockTest, AHistoryRowThatFailsGivesItsKeyBack)
{
    auto rdm = signedIn();
    exec(*rdm, "insert into histpart (c_codhist) values (1)"); // the next key is taken already
    // The insert fails with DbError on the taken key, and the counter returns to 0 instead of
    // keeping the used key.
    EXPECT_THROW(rdm->runMethod([&] { rdm->Registrar_historico_part(kPart, 1, 1, "", kUser); }), tk::db::DbError);
    EXPECT_EQ(scalar(*rdm, "select c_chave from cfgs where c_entidade='HISTPART'").toInt(), 0);
}

} // namespace
