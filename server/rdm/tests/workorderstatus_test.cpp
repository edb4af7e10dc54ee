/*
 * Tests the events that open and close a work order and the stock a close takes. Each event is a
 * taskarionstatus row numbered from a per-order counter in keyhistclose, starting at 2. A close
 * walks the order's live lines in turn and takes each quantity from its part's stock. It writes
 * one histclosework row per line, numbered from 2, with the stock before and after. The event row
 * keeps the last of those numbers, or 1 when there are none. The tests also cover rights, the
 * rollback of a failed close, which event decides the current status, and connections working at
 * once.
 */
#include "stockfixture.h"

#include "platform/db/valuecodec.h"

#include <QSet>
#include <chrono>
#include <thread>

using namespace tk::server;

namespace {

constexpr int kOrder = 10;

class CloseTest : public StockFixture
{
protected:
    static void open(TRdm_Taskarions& rdm, int order = kOrder)
    {
        rdm.runMethod([&] { rdm.Registra_Status_Taskarion(order, true, kUser); });
    }
    static void close(TRdm_Taskarions& rdm, int order = kOrder)
    {
        rdm.runMethod([&] { rdm.Registra_Status_Taskarion(order, false, kUser); });
    }
    // This is the order's event counter, the number its latest event took, read straight from
    // keyhistclose.
    static int closeCounter(TRdm_Taskarions& rdm, int order = kOrder)
    {
        return scalar(rdm, QStringLiteral("select c_seqhistfecha from keyhistclose where c_codwork=%1").arg(order))
            .toInt();
    }
    static QVariant eventColumn(TRdm_Taskarions& rdm, int event, const QString& column)
    {
        return scalar(rdm,
                      QStringLiteral("select %1 from taskarionstatus where c_codorder=%2 and c_seqreg=%3")
                          .arg(column)
                          .arg(kOrder)
                          .arg(event));
    }
};

TEST_F(CloseTest, ANewOrdersFirstEventIsTwoAndItsFirstCloseThree)
{
    // On an order with no events, the open takes number 2 and the first close takes 3, which the
    // counter then holds; another order's counter is separate and starts by handing out 2.
    auto rdm = signedIn();
    open(*rdm);
    EXPECT_TRUE(eventColumn(*rdm, 2, "c_aberta").toBool());
    EXPECT_EQ(eventColumn(*rdm, 2, "c_codusu").toInt(), kUser);
    EXPECT_EQ(eventColumn(*rdm, 2, "c_seqitemrefund").toInt(), 1);
    close(*rdm);
    EXPECT_FALSE(eventColumn(*rdm, 3, "c_aberta").toBool());
    EXPECT_EQ(closeCounter(*rdm), 3);
    EXPECT_EQ(rdm->runMethod([&] { return rdm->Chave_KeyHistClose(kOrder + 1); }), 2);
    EXPECT_EQ(rdm->runMethod([&] { return rdm->Chave_KeyHistClose(kOrder + 1); }), 3);
}

TEST_F(CloseTest, ACloseTakesEachLiveLineOutOfStockInTurn)
{
    auto rdm = signedIn();
    addPart(*rdm, 1, 10.0);
    // Part 2 has no stock value, and the close treats it as 0.
    addPart(*rdm, 2, QVariant()); // empty stock
    addLine(*rdm, kOrder, 1, 1, 2);
    addLine(*rdm, kOrder, 2, 1, 100, /*deleted=*/true);
    addLine(*rdm, kOrder, 3, 1, 3);
    addLine(*rdm, kOrder, 4, 2, 1.5);
    addLine(*rdm, kOrder, 5, 99, 4); // a part without a row
    addLine(*rdm, kOrder + 1, 1, 1, 7); // another order's line
    open(*rdm);
    close(*rdm);

    const std::vector<HistRow> expected{
        {2, 1, 2, 10, 8, false}, {3, 1, 3, 8, 5, false}, {4, 2, 1.5, 0, -1.5, false}, {5, 99, 4, 0, -4, false}};
    EXPECT_EQ(history(*rdm, kOrder, 3), expected);
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 5.0);
    EXPECT_EQ(stock(*rdm, 2).toDouble(), -1.5);
    EXPECT_EQ(count(*rdm, "parts"), 2);
    // The event keeps the last history number used, 5, and its user and time match every history
    // row it wrote.
    EXPECT_EQ(eventColumn(*rdm, 3, "c_seqitemrefund").toInt(), 5);
    const QVariant when = eventColumn(*rdm, 3, "c_datareg");
    EXPECT_EQ(scalar(*rdm,
                     QStringLiteral("select count(*) from histclosework where c_codusu=%1 and c_datareg='%2'")
                         .arg(kUser)
                         .arg(when.toDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz")))
                  .toInt(),
              4);
}

TEST_F(CloseTest, ClosingAgainTakesTheStockAgainUnderANewEvent)
{
    auto rdm = signedIn();
    addPart(*rdm, 1, 10.0);
    addLine(*rdm, kOrder, 1, 1, 2);
    addLine(*rdm, kOrder, 2, 1, 3);
    // Two closes with no open become events 2 and 3, and the second takes 2 and 3 again from the 5
    // left, reaching 0.
    close(*rdm);
    close(*rdm);
    EXPECT_EQ(history(*rdm, kOrder, 2), (std::vector<HistRow>{{2, 1, 2, 10, 8, false}, {3, 1, 3, 8, 5, false}}));
    EXPECT_EQ(history(*rdm, kOrder, 3), (std::vector<HistRow>{{2, 1, 2, 5, 3, false}, {3, 1, 3, 3, 0, false}}));
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 0.0);
}

TEST_F(CloseTest, AnOrderWithoutLiveLinesWritesOnlyItsEvent)
{
    auto rdm = signedIn();
    addPart(*rdm, 1, 10.0);
    addLine(*rdm, kOrder, 1, 1, 2, /*deleted=*/true);
    close(*rdm);
    // Only the close event, number 2, is written; its history number stays at 1 and the stock is
    // untouched.
    EXPECT_EQ(count(*rdm, "taskarionstatus"), 1);
    EXPECT_EQ(eventColumn(*rdm, 2, "c_seqitemrefund").toInt(), 1);
    EXPECT_EQ(count(*rdm, "histclosework"), 0);
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 10.0);
}

// A statement that fails part-way through a close, made to fail by a trigger of the test.
struct Failure
{
    const char* name;
    const char* trigger;
    friend void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }
};

class FailedCloseTest : public CloseTest, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(FailedCloseTest, LeavesStockHistoryAndNumbersAsTheyWere)
{
    auto rdm = signedIn();
    for (int part = 1; part <= 3; ++part)
        addPart(*rdm, part, part * 10.0);
    addLine(*rdm, kOrder, 1, 1, 2);
    addLine(*rdm, kOrder, 2, 2, 1);
    addLine(*rdm, kOrder, 3, 3, 1);
    addLine(*rdm, kOrder, 4, 1, 1);
    open(*rdm);
    // Each parameter installs a trigger that aborts one statement partway through the close: the
    // third line's stock update, the history insert numbered 5 (the last of 2 to 5), or any update
    // of the event row.
    exec(*rdm, GetParam().trigger);

    // The abort must come out as a DbError carrying the trigger's message; a close that returns
    // counts as a failure.
    try {
        close(*rdm);
        FAIL() << "the close went through";
    } catch (const tk::db::DbError& e) {
        EXPECT_EQ(e.message(), "refused by the test");
    }
    // Everything done before the abort is undone: the stocks stay at 10, 20 and 30, there is no
    // history, only the open event remains, and the counter is still 2.
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 10.0);
    EXPECT_EQ(stock(*rdm, 2).toDouble(), 20.0);
    EXPECT_EQ(stock(*rdm, 3).toDouble(), 30.0);
    EXPECT_EQ(count(*rdm, "histclosework"), 0);
    EXPECT_EQ(count(*rdm, "taskarionstatus"), 1);
    EXPECT_EQ(closeCounter(*rdm), 2);

    exec(*rdm, "drop trigger refuse");
    // With the trigger dropped, the close takes event number 3, and part 1 loses 2 and then 1 to
    // end at 7.
    close(*rdm);
    EXPECT_EQ(history(*rdm, kOrder, 3).size(), 4u) << "the failed close used no event number";
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 7.0);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedCloseTest,
                         ::testing::Values(Failure{"StockOfTheThirdLine",
                                                   "create trigger refuse before update on parts when "
                                                   "new.c_codpart=3 begin select raise(abort, 'refused by the "
                                                   "test'); end"},
                                           Failure{"HistoryOfTheLastLine",
                                                   "create trigger refuse before insert on histclosework when "
                                                   "new.c_seqitemrefund=5 begin select raise(abort, 'refused by "
                                                   "the test'); end"},
                                           Failure{"RowNumbersAfterTheEventRow",
                                                   "create trigger refuse before update on "
                                                   "taskarionstatus begin select raise(abort, 'refused by "
                                                   "the test'); end"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloseTest, EventsNeedASignedInUserAndTheirRight)
{
    // A connection that never signed in is refused every event call and writes nothing, not even
    // to the counter.
    auto reader = newConnection();
    EXPECT_THROW(open(*reader), AccessDenied);
    EXPECT_THROW(close(*reader), AccessDenied);
    EXPECT_THROW(reader->runMethod([&] { return reader->Status_atual_Taskarion_aberto(kOrder, kUser); }), AccessDenied);
    EXPECT_THROW(reader->runMethod([&] { return reader->Chave_KeyHistClose(kOrder); }), AccessDenied);
    EXPECT_EQ(count(*reader, "taskarionstatus"), 0);
    EXPECT_EQ(count(*reader, "keyhistclose"), 0);

    // A close is the supply update and needs its right; the open event belongs to saving a new order.
    auto viewer = signedIn(kViewer);
    EXPECT_THROW(open(*viewer), AccessDenied);
    EXPECT_THROW(close(*viewer), AccessDenied);
    EXPECT_EQ(count(*viewer, "taskarionstatus"), 0);
    auto clerk = signedIn(kClerk);
    // The clerk may read the status; on an order without events, that writes its open event, so
    // the count goes to 1, then 2 after the close and 3 after the open.
    EXPECT_TRUE(clerk->runMethod([&] { return clerk->Status_atual_Taskarion_aberto(kOrder, kUser); }));
    close(*clerk);
    EXPECT_EQ(count(*viewer, "taskarionstatus"), 2);
    open(*clerk);
    EXPECT_EQ(count(*viewer, "taskarionstatus"), 3);
}

// Events of an order, written directly: number, open flag, minute of the hour.
struct Event
{
    int seq;
    bool open;
    // The minute is of 9 o'clock on a fixed date, so equal minutes make two events share an
    // instant.
    int minute;
};

struct StatusCase
{
    const char* name;
    std::vector<Event> events;
    bool open;
    friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class CurrentStatusTest : public CloseTest, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(CurrentStatusTest, TheLatestEventDecides)
{
    auto rdm = signedIn();
    // These events are inserted directly, bypassing the counter, each with user 1 and history
    // number 1.
    for (const Event& e : GetParam().events)
        run(*rdm,
            "insert into taskarionstatus (c_codorder, c_seqreg, c_aberta, c_datareg, c_codusu, c_seqitemrefund) "
            "values (:o, :s, :a, :d, 1, 1)",
            {kOrder, e.seq, e.open, tk::values::wallClock(QDate(2026, 3, 2), QTime(9, e.minute))});
    EXPECT_EQ(rdm->runMethod([&] { return rdm->Status_atual_Taskarion_aberto(kOrder, kUser); }), GetParam().open);
    // A status call on an order with no events writes one open event, so the count is never below
    // 1.
    EXPECT_EQ(count(*rdm, "taskarionstatus"), qMax<int>(1, int(GetParam().events.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentStatusTest,
    ::testing::Values(StatusCase{"LatestCloseMeansClosed", {{2, true, 0}, {3, false, 5}}, false},
                      StatusCase{"ReopenedAfterAClose", {{2, true, 0}, {3, false, 5}, {4, true, 9}}, true},
                      StatusCase{"LaterTimeBeatsAHigherNumber", {{4, true, 9}, {5, false, 1}}, true},
                      StatusCase{"SameInstantCloseAfterOpen", {{2, true, 5}, {3, false, 5}}, false},
                      StatusCase{"SameInstantOpenAfterClose", {{3, false, 5}, {4, true, 5}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloseTest, AnOrderWithoutEventsGetsAnOpenEventForTheSignedInUser)
{
    auto rdm = signedIn();
    EXPECT_TRUE(rdm->runMethod([&] { return rdm->Status_atual_Taskarion_aberto(kOrder, 12); }));
    EXPECT_EQ(count(*rdm, "taskarionstatus"), 1);
    EXPECT_TRUE(eventColumn(*rdm, 2, "c_aberta").toBool());
    EXPECT_EQ(eventColumn(*rdm, 2, "c_codusu").toInt(), kUser) << "not the user the client names";
    EXPECT_TRUE(rdm->runMethod([&] { return rdm->Status_atual_Taskarion_aberto(kOrder, 12); }));
    EXPECT_EQ(count(*rdm, "taskarionstatus"), 1) << "an order with events gets no further one";
}

// The first look at an order writes its open event. Called while another connection is writing, the
// call must wait for that write to end, not fail because it began as a reader.
TEST_F(CloseTest, TheFirstLookAtAnOrderWaitsForAnotherConnectionsWrite)
{
    auto rdm = signedIn();
    auto other = newConnection();
    // The other connection holds an open write transaction while it adds a part, and another
    // thread commits it after 300 ms, so the status call below starts while that write is still in
    // progress.
    auto writing = std::make_unique<tk::db::Transaction>(other->session());
    addPart(*other, 1, 10.0);
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writing->commit();
    });
    tk::remoting::Variant open;
    // The call must wait for the commit and then write its open event, without throwing.
    EXPECT_NO_THROW(open = rdm->invoke("Status_atual_Taskarion_aberto", {kOrder, kUser}));
    committer.join();
    EXPECT_EQ(open, tk::remoting::Variant(true));
    EXPECT_EQ(count(*rdm, "taskarionstatus"), 1);
    EXPECT_EQ(count(*rdm, "parts"), 1);
}

TEST_F(CloseTest, EachConnectionFetchesTheEventsAndPartsItSelected)
{
    auto a = signedIn();
    auto b = signedIn();
    // Part 1 starts at 10: order 10's close takes 2 (10 to 8), then order 11's two closes take 3
    // each (8 to 5, then 5 to 2).
    addPart(*a, 1, 10.0);
    addLine(*a, kOrder, 1, 1, 2);
    addLine(*a, kOrder + 1, 1, 1, 3);
    close(*a, kOrder);
    close(*a, kOrder + 1);
    close(*a, kOrder + 1);
    // Each select fills that connection's own provider query: a reads back only order 10's event,
    // and b reads both of order 11's.
    a->runMethod([&] { a->Selecionar_taskarionstatus(kOrder); });
    b->runMethod([&] { b->Selecionar_taskarionstatus(kOrder + 1); });
    a->runMethod([&] { a->Selecionar_items_atualizados_no_estoque(kOrder, 2); });
    b->runMethod([&] { b->Selecionar_items_atualizados_no_estoque(kOrder + 1, 3); });

    // Opens the query, collects one column as doubles, then closes it so the query can be read
    // again.
    const auto fetch = [](tk::db::Query& q, const char* column) {
        QList<double> values;
        for (q.open(); !q.eof(); q.next())
            values << q.value(column).toDouble();
        q.close();
        return values;
    };
    EXPECT_EQ(fetch(a->providerQuery("dsp_taskarionstatus"), "c_seqreg"), QList<double>{2});
    EXPECT_EQ(fetch(b->providerQuery("dsp_taskarionstatus"), "c_seqreg"), (QList<double>{2, 3}));
    EXPECT_EQ(fetch(a->providerQuery("dsp_histclosework"), "c_qtdeantes"), QList<double>{10});
    EXPECT_EQ(fetch(b->providerQuery("dsp_histclosework"), "c_qtdeantes"), QList<double>{5})
        << "the second close of order 11";
}

TEST_F(CloseTest, ConnectionsClosingAndAdjustingAtOnceLoseNoChange)
{
    // That makes 50 closes in all, each taking 2 and 3 from part 1, while each adjuster round adds
    // 1.5 and takes 0.5 back.
    constexpr int closers = 2, adjusters = 2, rounds = 25;
    {
        auto setup = newConnection();
        addPart(*setup, 1, 1000.0);
        addLine(*setup, kOrder, 1, 1, 2);
        addLine(*setup, kOrder, 2, 1, 3);
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < closers; ++t)
        workers.emplace_back([] {
            auto rdm = signedIn();
            for (int i = 0; i < rounds; ++i)
                close(*rdm);
        });
    for (int t = 0; t < adjusters; ++t)
        workers.emplace_back([] {
            auto rdm = signedIn();
            for (int i = 0; i < rounds; ++i) {
                rdm->runMethod([&] { rdm->Aumentar_estoque(1.5, 1); });
                rdm->runMethod([&] { rdm->Diminuir_estoque(0.5, 1); });
            }
        });
    for (auto& w : workers)
        w.join();

    auto rdm = newConnection();
    constexpr int closes = closers * rounds;
    // 1000 - 50 × 5 + 50 × 1 = 800.
    EXPECT_EQ(stock(*rdm, 1).toDouble(), 1000.0 - closes * 5.0 + adjusters * rounds * 1.0);
    // Every close got its own event, numbered 2 to 51, so none was lost or repeated.
    EXPECT_EQ(count(*rdm, "taskarionstatus"), closes);
    EXPECT_EQ(scalar(*rdm, "select count(distinct c_seqreg) from taskarionstatus").toInt(), closes);
    EXPECT_EQ(closeCounter(*rdm), closes + 1);
    EXPECT_EQ(count(*rdm, "histclosework"), 2 * closes);
    // Each event has exactly two history rows, numbered 2 and 3, and the second takes 3 from what
    // the first left.
    for (int event = 2; event <= closes + 1; ++event) {
        const auto rows = history(*rdm, kOrder, event);
        ASSERT_EQ(rows.size(), 2u) << "event " << event;
        EXPECT_EQ(rows[0].seq, 2);
        EXPECT_EQ(rows[1].seq, 3);
        EXPECT_EQ(rows[0].after, rows[1].before) << "no change came between the lines of one close";
        EXPECT_EQ(rows[1].after, rows[1].before - 3);
    }
}

} // namespace
