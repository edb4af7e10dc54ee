// The kind and size a column's declared type reads as, for every type the delivered database declares
// and for spellings around them, are those the reading by regular expression gave before it became a
// plain scan: the packets' fields and every value read from the database depend on them.
#include "server/database/databasefile.h"

#include "platform/values/fieldtype.h"
#include "server/testsupport/tempdatafolder.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tk::server;
using tk::values::ValueKind;
using tk::values::FieldType;

namespace {

// The earlier reading, kept as the yardstick: the first word up to a blank or a parenthesis names the
// kind; a string's size is the number in the first "(digits)".
FieldType earlierReading(const QString& declared)
{
    const QString d = declared.trimmed().toLower();
    if (d.isEmpty())
        return {};
    const QString word = d.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
    const QSet<QString> integers{"integer", "int", "smallint", "autoinc"},
        floats{"float", "double", "real", "numeric", "money"};
    if (integers.contains(word))
        return {ValueKind::Integer, 0};
    if (floats.contains(word))
        return {ValueKind::Float, 0};
    if (word == u"boolean" || word == u"bool")
        return {ValueKind::Boolean, 0};
    if (word == u"timestamp" || word == u"datetime")
        return {ValueKind::DateTime, 0};
    if (word == u"date")
        return {ValueKind::Date, 0};
    if (word == u"time")
        return {ValueKind::Time, 0};
    if (word == u"memo" || word == u"text" || word == u"clob")
        return {ValueKind::Memo, 0};
    if (word == u"blob" || word == u"graphic")
        return {ValueKind::Blob, 0};
    if (word == u"varchar" || word == u"char" || word == u"character") {
        const auto m = QRegularExpression(QStringLiteral("\\((\\d+)\\)")).match(d);
        return {ValueKind::String, m.hasMatch() ? m.captured(1).toInt() : 0};
    }
    return {};
}

void expectSameReading(const QString& declared)
{
    const FieldType now = tk::values::fieldTypeFromDeclared(declared), before = earlierReading(declared);
    EXPECT_EQ(tk::values::kindName(now.kind), tk::values::kindName(before.kind)) << declared.toStdString();
    EXPECT_EQ(now.size, before.size) << declared.toStdString();
}

TEST(DeclaredKindsTest, EveryTypeTheDeliveredDatabaseDeclaresReadsAsBefore)
{
    TempDataFolder data{1};
    auto session = ConnectDatabase();
    QSet<QString> declared;
    for (const QString& table : session->tables())
        for (const auto& column : session->columns(table))
            declared << column.declared;
    ASSERT_GE(declared.size(), 10) << "the layout declares integers, floats, Booleans, dates, texts of sizes, memos";
    for (const QString& d : declared)
        expectSameReading(d);
}

class DeclaredSpellingTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DeclaredSpellingTest, ReadsAsBefore) { expectSameReading(QString::fromUtf8(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Spellings, DeclaredSpellingTest,
                         ::testing::Values("VARCHAR(50)", "varchar (50)", "varchar( 50 )", "varchar(50", "varchar()",
                                           "varchar(x)(30)", "char(10,2)", "character(8) not null", "Memo Text",
                                           "  timestamp  ", "integer\tprimary key", "int(11)", "numeric(10,2)",
                                           "double precision", "text(5)", "(50)", "datetimes", "bool(1)",
                                           "varchar(\u0665\u0660)", "varchar(99999999999)", "blob sub_type 1", ""),
                         [](const auto& info) {
                             QString n = QString::fromUtf8(info.param);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return QStringLiteral("%1_%2").arg(info.index).arg(n).toStdString();
                         });

} // namespace
