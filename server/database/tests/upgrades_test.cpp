/*
 * Tests Upgrade_Database on a new database in a temporary data folder, which makeOlder turns older
 * by dropping columns and an index. The tests check that only the missing columns come back, with
 * their fill values, and that existing rows keep their data. They check that key rows and the
 * administrator type are seeded only when absent, and that a second run changes nothing but the
 * administrator's rights. Plain passwords become hashes only once, and a failing step stops the
 * sequence with the earlier steps kept.
 */
#include "server/database/upgrades.h"

#include "server/database/databasefile.h"
#include "server/database/passwords.h"

#include "platform/db/query.h"
#include "platform/registry/registry.h"
#include "server/testsupport/tempdatafolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk::server;

namespace {

class UpgradesTest : public ::testing::Test
{
protected:
    TempDataFolder data{0};
    std::unique_ptr<tk::db::Session> db;

    void SetUp() override { db = ConnectDatabase(); }

    // Returns the first column of the first row, or an invalid QVariant when the query yields no
    // row.
    QVariant scalar(const QString& sql)
    {
        tk::db::Query q(*db);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.value(0);
    }

    QStringList columnNames(const QString& table)
    {
        QStringList names;
        for (const auto& c : db->columns(table))
            names << c.name;
        return names;
    }

    // An older database: the right columns from a given one on, the refund columns and the
    // three key rows missing.
    void makeOlder(int firstMissingRight)
    {
        // Drops C_n to C_60 from the given n on. Add_Right_Columns adds from C_19, so any n from
        // 19 up gives a layout it can restore.
        for (int n = firstMissingRight; n <= 60; ++n)
            db->execute(QStringLiteral("alter table tipusu drop column C_%1").arg(n));
        // The key index goes first: SQLite refuses to drop a column that an index uses, and this
        // index covers C_SeqItemRefund.
        db->execute("drop index histclosework_key");
        db->execute("alter table histclosework drop column C_refunded");
        db->execute("alter table histclosework drop column C_DateRefund");
        db->execute("alter table histclosework drop column C_SeqItemRefund");
        db->execute("alter table taskarionstatus drop column C_SeqItemRefund");
    }
};

TEST_F(UpgradesTest, AnOlderDatabaseGainsExactlyTheMissingColumnsAndKeepsItsRows)
{
    // With 41, the twenty columns C_41 to C_60 are dropped, and they are expected back appended in
    // that order after the remaining ones.
    makeOlder(41);
    db->execute("insert into histclosework (c_codorder, c_codfecha, c_codpart, c_qtde) values (1, 2, 3, 4.5)");
    db->execute("insert into taskarionstatus (c_codorder, c_seqreg, c_aberta) values (1, 2, false)");
    const QStringList before = columnNames("tipusu");

    Upgrade_Database(*db);

    QStringList expected = before;
    for (int n = 41; n <= 60; ++n)
        expected << QStringLiteral("C_%1").arg(n);
    EXPECT_EQ(columnNames("tipusu"), expected);
    // The row stored before the upgrade gets c_refunded false from the fill update. C_DateRefund
    // and histclosework's C_SeqItemRefund have no fill and stay empty, while taskarionstatus gets
    // 0.
    EXPECT_EQ(scalar("select c_refunded from histclosework").typeId(), QMetaType::Bool);
    EXPECT_FALSE(scalar("select c_refunded from histclosework").toBool());
    EXPECT_FALSE(scalar("select c_daterefund from histclosework").isValid());
    EXPECT_FALSE(scalar("select c_seqitemrefund from histclosework").isValid());
    EXPECT_EQ(scalar("select c_seqitemrefund from taskarionstatus").toInt(), 0);
    EXPECT_EQ(scalar("select c_qtde from histclosework").toDouble(), 4.5);
}

TEST_F(UpgradesTest, KeyRowsAndTheAdministratorTypeAreSeededOnlyWhenMissing)
{
    // PCS at 17 and type 0 named "Boss" already exist and must be kept. Only TIPUSU (1) and
    // CORPORATE (0) are seeded, while all sixty rights of type 0 still become true.
    db->execute("insert into cfgs values ('PCS', 17)");
    db->execute("insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (0, 'Boss', true)");
    Upgrade_Database(*db);
    EXPECT_EQ(scalar("select c_chave from cfgs where c_entidade='PCS'").toInt(), 17);
    EXPECT_EQ(scalar("select c_chave from cfgs where c_entidade='TIPUSU'").toInt(), 1);
    EXPECT_EQ(scalar("select c_chave from cfgs where c_entidade='CORPORATE'").toInt(), 0);
    EXPECT_EQ(scalar("select c_tipousu from tipusu where c_codtipusu=0").toString(), "Boss");
    for (int n = 1; n <= 60; ++n)
        EXPECT_TRUE(scalar(QStringLiteral("select c_%1 from tipusu where c_codtipusu=0").arg(n)).toBool()) << n;
}

TEST_F(UpgradesTest, ASecondRunChangesOnlyTheAdministratorsRights)
{
    Upgrade_Database(*db);
    // After the first run, two of the administrator's rights are cleared and a second type is
    // added. The rerun must set the administrator's rights back, and leave the clerk, cfgs and the
    // column count as they were.
    db->execute("update tipusu set c_5=false, C_60=false where c_codtipusu=0");
    db->execute("insert into tipusu (c_codtipusu, c_tipousu, c_5) values (2, 'Clerk', false)");
    const QString dump = "select group_concat(c_entidade || '=' || c_chave) from cfgs";
    const QString cfgsBefore = scalar(dump).toString();
    const int columnsBefore = int(db->columns("tipusu").size());

    Upgrade_Database(*db);

    EXPECT_TRUE(scalar("select c_5 and C_60 from tipusu where c_codtipusu=0").toBool());
    EXPECT_FALSE(scalar("select c_5 from tipusu where c_codtipusu=2").toBool());
    EXPECT_EQ(scalar(dump).toString(), cfgsBefore);
    EXPECT_EQ(int(db->columns("tipusu").size()), columnsBefore);
    EXPECT_EQ(scalar("select count(*) from tipusu").toInt(), 2);
}

TEST_F(UpgradesTest, PasswordsStoredInTheClearBecomeHashesThatStillSignIn)
{
    db->execute("insert into users (c_codusu, c_username, c_password, c_tipousu, c_excluido) values (1, 'ann', "
                "'Secret', 0, false)");
    Upgrade_Database(*db);
    const QString stored = scalar("select c_password from users").toString();
    EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
    // Signs in with the case of every letter flipped and expects success against the stored hash.
    EXPECT_TRUE(verifyPassword(stored, "sECRET"));
    Upgrade_Database(*db);
    EXPECT_EQ(scalar("select c_password from users").toString(), stored) << "a hash is not hashed again";
}

TEST_F(UpgradesTest, AFailingStepEndsTheSequenceAndKeepsWhatWasDone)
{
    // All right columns are missing and histclosework is gone, so the histclosework step throws.
    // The right columns and CORPORATE, from earlier steps, are committed, and the refund sequence
    // step never runs.
    makeOlder(19);
    db->execute("drop table histclosework");
    EXPECT_THROW(Upgrade_Database(*db), tk::db::DbError);
    EXPECT_TRUE(db->hasColumn("tipusu", "C_60")) << "steps before the failure are kept";
    EXPECT_EQ(scalar("select c_chave from cfgs where c_entidade='CORPORATE'").toInt(), 0);
    EXPECT_FALSE(db->hasColumn("taskarionstatus", "C_SeqItemRefund")) << "steps after it did not run";
}

} // namespace
