/*
 * Tests Query on a fresh database per test. Parameters are named in any case or set by position,
 * and values of each declared kind are bound and read back. The tests also cover values refused
 * before anything is written, engine errors, RETURNING, and describing a statement without running
 * it. A parameterised suite checks the kind and size read from declared type text, and another
 * test checks the codec's date and time text forms.
 */
#include "dbfixture.h"

#include "platform/db/valuecodec.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <ctime>

using namespace tk::db;
using namespace tk::values;

namespace {

class QueryTest : public DbFixture
{
protected:
    // Initialised after the fixture's folder, a base member, so each test starts with its own open
    // database file.
    std::unique_ptr<Session> db = open();
};

TEST_F(QueryTest, ParametersMatchWithoutRegardToCaseAndAnUnsetOneIsAnError)
{
    db->execute("create table items (C_CodOrder integer, C_SeqItem integer, C_Description varchar(250))");
    Query ins(*db);
    ins.setSqlLines(
        {"insert into items (C_CodOrder, C_SeqItem, C_Description)", "values (:CodOrder, :SeqItem, :Desc)"});
    // Names come in the order they appear, spelled as written and without the colon.
    EXPECT_EQ(ins.paramNames(), (QStringList{"CodOrder", "SeqItem", "Desc"}));
    // Lower and upper case reach the same parameter, so only Desc is left unset.
    ins.setParam("codorder", 7);
    ins.setParam("SEQITEM", 1);
    EXPECT_EQ(errorOf([&] { ins.execute(); }), "Parameter 'Desc' is not set");
    // The unset parameter is found before the statement runs, so the table stays empty.
    EXPECT_EQ(scalar(*db, "select count(*) from items").toInt(), 0) << "nothing written with a parameter unset";

    // A leading colon is accepted as part of the name.
    ins.setParam(":desc", "first");
    EXPECT_EQ(ins.execute(), 1);

    Query sel(*db);
    sel.setSql("select * from items where c_codorder=:codorder");
    sel.setParam("CODORDER", 7);
    sel.open();
    ASSERT_FALSE(sel.eof());
    EXPECT_EQ(sel.value("c_description").toString(), "first");
    EXPECT_EQ(sel.value("C_SEQITEM").toInt(), 1);
    // An unknown field name is an error, not an empty value.
    EXPECT_EQ(errorOf([&] { sel.value("C_Missing"); }), "Field 'C_Missing' not found");
}

TEST_F(QueryTest, AParameterSetByPositionIsTheOneOfThatNameAndHoldsOverRuns)
{
    db->execute("create table items (C_CodOrder integer, C_SeqItem integer, C_Description varchar(250))");
    db->execute("insert into items values (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c'), (2, 2, 'd')");
    Query sel(*db);
    sel.setSql("select c_description from items where c_codorder=:CodOrder and c_seqitem=:SeqItem");
    // Positions count from zero in order of appearance, so 1 is SeqItem, as the param lookup
    // confirms next.
    sel.setParamAt(1, 2);
    EXPECT_EQ(sel.param("seqitem").toInt(), 2);
    EXPECT_EQ(errorOf([&] { sel.open(); }), "Parameter 'CodOrder' is not set");
    QStringList seen;
    for (const int order : {1, 2}) {
        // Only CodOrder changes per run; SeqItem stays at 2, so the runs find (1, 2) 'b' and (2,
        // 2) 'd'.
        sel.setParamAt(0, order);
        for (sel.open(); !sel.eof(); sel.next())
            seen << sel.value(0).toString();
        sel.close();
    }
    EXPECT_EQ(seen, (QStringList{"b", "d"})) << "the second parameter kept its value through both runs";
    sel.setParam("seqitem", 1);
    sel.open();
    // Setting seqitem by name replaces the value set at position 1, and CodOrder still holds 2
    // from the last run: order 2 with item 1 is 'c'.
    EXPECT_EQ(sel.value(0).toString(), "c") << "a name reaches the value set by position";
    // With two parameters only positions 0 and 1 exist, so 2 and -1 are both refused.
    EXPECT_EQ(errorOf([&] { sel.setParamAt(2, 0); }), "Parameter position 2 out of range");
    EXPECT_EQ(errorOf([&] { sel.setParamAt(-1, 0); }), "Parameter position -1 out of range");
}

TEST_F(QueryTest, AValueSetByPositionFollowsItsNameIntoAnotherStatementAndEverySpellingOfIt)
{
    db->execute("create table items (C_CodOrder integer, C_SeqItem integer, C_Description varchar(250))");
    db->execute("insert into items values (1, 1, 'a'), (1, 2, 'b'), (2, 2, 'c')");
    Query q(*db);
    q.setSql("select count(*) from items where c_codorder=:CodOrder");
    q.setParamAt(0, 1);
    // The new text keeps values by name, matched without case, so CodOrder's 1 carries over to
    // codorder.
    q.setSql("select c_description from items where c_seqitem=:SeqItem and c_codorder=:codorder");
    EXPECT_EQ(q.param("CODORDER").toInt(), 1) << "the value set by position is kept under its name";
    // Position 0 is now SeqItem, set to 2: item 2 with order 1 is 'b'.
    q.setParamAt(0, 2);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value(0).toString(), "b");
    q.close();

    // Two spellings of one name are one parameter: a value set at either position fills both.
    q.setSql("select count(*) from items where c_codorder=:Order and c_seqitem>=:ORDER");
    q.setParamAt(1, 2);
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 1) << "only (2, 2) has order 2 and item 2 or more";
    q.close();
    // clearParams removes every value, so neither spelling has one left.
    q.clearParams();
    EXPECT_FALSE(q.hasParam("order"));
    EXPECT_EQ(errorOf([&] { q.open(); }), "Parameter 'Order' is not set");
}

TEST_F(QueryTest, DateTimesRoundTripWithMillisecondsAndSortAsTime)
{
    db->execute("create table ev (id integer, at timestamp, d date, t time)");
    // A zone with day-light saving: 2026-03-29 02:30 does not exist there as a local time, yet a stored
    // wall-clock value must come back unchanged.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library take up the changed TZ variable.
    tzset();
    // The moments are ids 0 to 4; only ids 0, 1 and 2 fall on 13 December 2026.
    const QList<QDateTime> moments = {
        wallClock(QDate(2026, 12, 13), QTime(23, 59, 59, 999)),
        wallClock(QDate(2026, 12, 13), QTime(0, 0, 0, 0)),
        wallClock(QDate(2026, 12, 13), QTime(9, 5, 3, 7)),
        wallClock(QDate(1999, 1, 2), QTime(10, 0, 0, 500)),
        wallClock(QDate(2026, 3, 29), QTime(2, 30)),
    };
    Query ins(*db);
    ins.setSql("insert into ev values (:id, :at, :d, :t)");
    for (int i = 0; i < moments.size(); ++i) {
        ins.setParam("id", i);
        ins.setParam("at", moments[i]);
        ins.setParam("d", moments[i].date());
        ins.setParam("t", moments[i].time());
        ins.execute();
    }
    Query sel(*db);
    sel.setSql("select id, at, d, t from ev where at between :a and :b order by at");
    sel.setParam("a", wallClock(QDate(2026, 12, 13), QTime(0, 0)));
    sel.setParam("b", wallClock(QDate(2026, 12, 13), QTime(23, 59, 59, 999)));
    QList<int> order;
    for (sel.open(); !sel.eof(); sel.next()) {
        const int id = sel.value("id").toInt();
        order << id;
        // Each value comes back equal to what was stored, milliseconds included.
        EXPECT_EQ(sel.value("at").toDateTime(), moments[id]);
        EXPECT_EQ(sel.value("d").toDate(), moments[id].date());
        EXPECT_EQ(sel.value("t").toTime(), moments[id].time());
    }
    EXPECT_EQ(order, (QList<int>{1, 2, 0})) << "both ends included, 1999 excluded, sorted by time";
    // The stored text gives back the same wall-clock digits, with no shift to the test's time
    // zone.
    EXPECT_EQ(scalar(*db, "select at from ev where id=0").toDateTime().toString(Qt::ISODateWithMs),
              "2026-12-13T23:59:59.999Z");
}

TEST_F(QueryTest, ValuesComeBackAsTheKindTheColumnDeclares)
{
    db->execute("create table t (i integer, f float, b boolean, s varchar(5), m memo text, bl blob)");
    Query ins(*db);
    ins.setSql("insert into t values (:i, :f, :b, :s, :m, :bl)");
    ins.setParam("i", 42);
    ins.setParam("f", 2.5);
    ins.setParam("b", true);
    ins.setParam("s", "00123");
    ins.setParam("m", "00123");
    ins.setParam("bl", QByteArray("\x00\x01\xff", 3));
    ins.execute();
    Query sel(*db);
    sel.setSql("select * from t");
    sel.open();
    // An integer column reads back as an Int, and a boolean column as a Bool.
    EXPECT_EQ(sel.value("i").typeId(), QMetaType::Int);
    EXPECT_EQ(sel.value("f").toDouble(), 2.5);
    EXPECT_EQ(sel.value("b").typeId(), QMetaType::Bool);
    EXPECT_TRUE(sel.value("b").toBool());
    EXPECT_EQ(sel.value("s").toString(), "00123");
    EXPECT_EQ(sel.value("m").toString(), "00123") << "a memo keeps leading zeros";
    EXPECT_EQ(sel.value("bl").toByteArray(), QByteArray("\x00\x01\xff", 3));
    const auto& f = sel.fields();
    // Field 3 is s, declared varchar(5), so its kind is String with size 5; field 4 is the memo.
    EXPECT_EQ(f[3].type.kind, ValueKind::String);
    EXPECT_EQ(f[3].type.size, 5);
    EXPECT_EQ(f[4].type.kind, ValueKind::Memo);
    // Each field knows the table it comes from.
    EXPECT_EQ(f[0].table, "t");
}

TEST_F(QueryTest, NullParametersBindAsNullButNonFiniteNumbersAreRefused)
{
    db->execute("create table t (f float)");
    Query ins(*db);
    ins.setSql("insert into t values (:f)");
    // An invalid QVariant binds as SQL NULL and the insert succeeds.
    ins.setParam("f", QVariant());
    EXPECT_EQ(ins.execute(), 1);
    // NaN and both infinities are each refused with the parameter's name; none is written, as the
    // count of 1 shows.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        ins.setParam("f", bad);
        EXPECT_EQ(errorOf([&] { ins.execute(); }), "Parameter 'f' is not a finite number");
    }
    EXPECT_EQ(scalar(*db, "select count(*) from t").toInt(), 1);
    // The one stored value is NULL, read back as an invalid QVariant.
    EXPECT_FALSE(scalar(*db, "select f from t").isValid());
}

// Qt 6 no longer calls a variant holding an invalid date null; such a value must not reach the table as
// made-up text, nor a year the text form cannot hold as a different year.
TEST_F(QueryTest, EmptyDatesBindAsNullAndYearsBeyondTheTextFormAreRefused)
{
    db->execute("create table t (dt timestamp, d date, tm time)");
    Query ins(*db);
    ins.setSql("insert into t values (:dt, :d, :tm)");
    // Default-constructed date-time, date and time values are invalid and each binds as NULL.
    ins.setParam("dt", QDateTime());
    ins.setParam("d", QDate());
    ins.setParam("tm", QTime());
    EXPECT_EQ(ins.execute(), 1);
    EXPECT_EQ(scalar(*db, "select count(*) from t where dt is null and d is null and tm is null").toInt(), 1);

    ins.setParam("dt", QVariant());
    ins.setParam("tm", QVariant());
    // Year 10000 and year -5 fall outside 0 to 9999 and are refused; the row count stays at 1.
    for (const QDate& far : {QDate(10000, 1, 1), QDate(-5, 1, 1)}) {
        ins.setParam("d", far);
        EXPECT_EQ(errorOf([&] { ins.execute(); }), "Parameter 'd' holds a date outside the years 0 to 9999");
    }
    EXPECT_EQ(scalar(*db, "select count(*) from t").toInt(), 1);
}

TEST_F(QueryTest, TheEnginesMessageReachesTheCaller)
{
    Query q(*db);
    q.setSql("select * from nowhere");
    try {
        q.open();
        FAIL() << "no error";
    } catch (const DbError& e) {
        // The engine's text reaches the caller unchanged, with the statement kept apart in sql().
        EXPECT_EQ(e.message(), "no such table: nowhere");
        EXPECT_EQ(e.sql(), "select * from nowhere");
    }
    db->execute("create table a (x integer); create table b (x integer)");
    // The same Query is reused after a failed open.
    q.setSql("select x from a join b on a.x=b.x");
    EXPECT_EQ(errorOf([&] { q.open(); }), "ambiguous column name: x");
}

TEST_F(QueryTest, ReturningGivesTheNewCounterValue)
{
    db->execute("create table cfgs (c_entidade varchar(20) primary key, c_chave integer)");
    db->execute("insert into cfgs values ('CLIENTES', 4)");
    Query q(*db);
    // The update changes the row and returns the new value, so it is opened like a select to read
    // 5 from 4 + 1.
    q.setSql("update cfgs set c_chave = coalesce(c_chave,0)+1 where c_entidade=:e returning c_chave");
    q.setParam("e", "CLIENTES");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value(0).toInt(), 5);
    q.close();
    // After closing, the table holds the updated 5.
    EXPECT_EQ(scalar(*db, "select c_chave from cfgs").toInt(), 5);
}

// One row of the declared-type table: the text, the kind expected, and the size expected, which is
// 0 where no size is declared.
struct DeclaredCase
{
    const char* declared;
    ValueKind kind;
    int size;
};

// Lets gtest print a case by its declared text in failure messages.
void PrintTo(const DeclaredCase& c, std::ostream* os) { *os << c.declared; }

class DeclaredTypeTest : public ::testing::TestWithParam<DeclaredCase>
{
};

TEST_P(DeclaredTypeTest, KindAndSizeFollowTheDeclaredType)
{
    const auto t = fieldTypeFromDeclared(GetParam().declared);
    EXPECT_EQ(t.kind, GetParam().kind) << GetParam().declared;
    EXPECT_EQ(t.size, GetParam().size) << GetParam().declared;
}

INSTANTIATE_TEST_SUITE_P(
    Types, DeclaredTypeTest,
    ::testing::Values(DeclaredCase{"integer", ValueKind::Integer, 0}, DeclaredCase{"float", ValueKind::Float, 0},
                      DeclaredCase{"boolean", ValueKind::Boolean, 0}, DeclaredCase{"bool", ValueKind::Boolean, 0},
                      DeclaredCase{"timestamp", ValueKind::DateTime, 0}, DeclaredCase{"date", ValueKind::Date, 0},
                      DeclaredCase{"time", ValueKind::Time, 0}, DeclaredCase{"varchar(250)", ValueKind::String, 250},
                      DeclaredCase{"VARCHAR (20)", ValueKind::String, 20},
                      DeclaredCase{"memo text", ValueKind::Memo, 0}, DeclaredCase{"blob", ValueKind::Blob, 0},
                      DeclaredCase{"", ValueKind::Unknown, 0}),
    [](const auto& info) {
        // Each case is named from its declared text, every character other than a letter or digit
        // turned into an underscore: "VARCHAR (20)" becomes VARCHAR__20_, and the empty text is
        // named empty.
        QString n = QString::fromLatin1(info.param.declared);
        n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return (n.isEmpty() ? QStringLiteral("empty") : n).toStdString();
    });

TEST(ValueCodecTest, TextFormsParseBack)
{
    // A space or a T separator both parse, milliseconds included; a date alone gives midnight.
    EXPECT_EQ(parseDateTime("2026-01-02 03:04:05.006"), wallClock(QDate(2026, 1, 2), QTime(3, 4, 5, 6)));
    EXPECT_EQ(parseDateTime("2026-01-02T03:04:05"), wallClock(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(parseDateTime("2026-01-02"), wallClock(QDate(2026, 1, 2), QTime(0, 0)));
    // Text that is no date gives an invalid value, not an error; so does month 13 with day 40.
    EXPECT_FALSE(parseDateTime("garbage").isValid());
    EXPECT_FALSE(parseDate("2026-13-40").isValid());
    // Formatting writes a space separator and three millisecond digits.
    EXPECT_EQ(formatDateTime(wallClock(QDate(2026, 1, 2), QTime(3, 4, 5, 6))), "2026-01-02 03:04:05.006");
}

} // namespace

namespace {

TEST_F(QueryTest, DescribeGivesTheFieldsWithoutRunningOrBindingParameters)
{
    db->execute("create table items (C_CodOrder integer, C_Description varchar(250))");
    Query q(*db);
    // The parameter is never set, yet describing still succeeds.
    q.setSql("select i.c_codorder as C_codorder, i.C_Description, 1 + 1 as n from items i where c_codorder=:C_CodWork");
    const auto& fields = q.describe();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, "C_codorder");
    // name is the alias as written, originName the column as declared, and table the table itself
    // rather than its alias i.
    EXPECT_EQ(fields[0].originName, "C_CodOrder");
    EXPECT_EQ(fields[0].table, "items");
    EXPECT_EQ(fields[1].type.kind, ValueKind::String);
    EXPECT_EQ(fields[1].type.size, 250);
    // An expression has no declared type, so its kind is Unknown and it has no table.
    EXPECT_EQ(fields[2].type.kind, ValueKind::Unknown);
    EXPECT_TRUE(fields[2].table.isEmpty());
    // Describing leaves the query closed.
    EXPECT_FALSE(q.isOpen());
}

} // namespace
