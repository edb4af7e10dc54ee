/*
 * Upgrade_Database runs the start-up steps in a fixed order, each wrapped by inTransaction, so an
 * exception ends the sequence while earlier steps stay committed. Every step checks before
 * changing anything. Key rows and the administrator type are inserted only when absent, and
 * columns are added only where hasColumn finds them missing, so a rerun adds nothing.
 * Grant_Admin_Rights is the exception: it sets all sixty rights of type 0 true on every run. It
 * must follow Add_Right_Columns, since its update names C_19 to C_60.
 */
#include "server/database/upgrades.h"

#include "server/database/passwords.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace tk::server {

using tk::db::Query;
using tk::db::Session;

namespace {

// Commits only when the step returns; an exception leaves before the commit.
template<typename Step>
void inTransaction(Session& session, Step&& step)
{
    tk::db::Transaction tx(session);
    step();
    tx.commit();
}

// Inserts the entity with its initial key only when cfgs has no row for it. An existing key is
// never changed: PCS at 17 stays 17.
void ensureKeyRow(Session& session, const QString& entity, int initial)
{
    inTransaction(session, [&] {
        Query q(session);
        q.setSql("Select c_entidade from cfgs where c_entidade=:entidade");
        q.setParam("entidade", entity);
        q.open();
        const bool exists = !q.eof();
        // Closed before the same query is reused for the insert.
        q.close();
        if (exists)
            return;
        q.setSql("Insert into cfgs (c_entidade, c_chave) values (:entidade, :chave )");
        q.setParam("entidade", entity);
        q.setParam("chave", initial);
        q.execute();
    });
}

// The fill runs only right after the column is added, so the rows present then get a value. On
// later runs the column exists, and both the add and the fill are skipped.
void addColumnIfMissing(Session& session, const QString& table, const QString& column, const QString& type,
                        const QString& fillSql = {})
{
    if (session.hasColumn(table, column))
        return;
    session.execute(QStringLiteral("ALTER TABLE %1 ADD %2 %3 ").arg(table, column, type));
    if (!fillSql.isEmpty())
        session.execute(fillSql);
}

} // namespace

void Ensure_Tipusu_Key(Session& session) { ensureKeyRow(session, "TIPUSU", 1); }

void Ensure_Admin_Type(Session& session)
{
    inTransaction(session, [&] {
        Query q(session);
        q.setSql("Select c_CodTipUsu from tipusu where c_codtipusu=:CodTip");
        q.setParam("CodTip", 0);
        q.open();
        const bool exists = !q.eof();
        q.close();
        if (exists)
            return;
        q.setSql("Insert into TipUsu ( c_CodTipUsu, c_TipoUsu, C_excluido ) values (:CodTipUsu, :TipUsu, :excluido )");
        q.setParam("CodTipUsu", 0);
        q.setParam("TipUsu", "Administrator");
        q.setParam("excluido", false);
        q.execute();
    });
}

void Add_Right_Columns(Session& session)
{
    // One transaction for all: a failure leaves no half-added set behind.
    inTransaction(session, [&] {
        for (int n = 19; n <= 60; ++n)
            addColumnIfMissing(session, "Tipusu", QStringLiteral("C_%1").arg(n), "boolean");
    });
}

void Grant_Admin_Rights(Session& session)
{
    // Builds "update tipusu set c_1=:c_1, ... c_59=:c_59, c_60=:c_60 where
    // c_codtipusu=:codtipusu"; only the last assignment has no comma. If type 0 is missing, no row
    // is updated.
    QStringList lines{" update tipusu set "};
    for (int n = 1; n <= 59; ++n)
        lines << QStringLiteral(" c_%1=:c_%1, ").arg(n);
    lines << " c_60=:c_60 "
          << " where c_codtipusu=:codtipusu ";
    inTransaction(session, [&] {
        Query q(session);
        q.setSqlLines(lines);
        for (int n = 1; n <= 60; ++n)
            q.setParam(QStringLiteral("c_%1").arg(n), true);
        q.setParam("codtipusu", 0);
        q.execute();
    });
}

void Ensure_Pcs_Key(Session& session) { ensureKeyRow(session, "PCS", 0); }

void Ensure_Corporate_Key(Session& session) { ensureKeyRow(session, "CORPORATE", 0); }

void Upgrade_Histclosework(Session& session)
{
    inTransaction(session, [&] {
        addColumnIfMissing(session, "histclosework", "C_refunded", "bool",
                           "update histclosework set c_refunded=false ");
        addColumnIfMissing(session, "histclosework", "C_DateRefund", "timestamp");
    });
}

void Upgrade_Refund_Sequence(Session& session)
{
    inTransaction(session, [&] {
        addColumnIfMissing(session, "taskarionstatus", "C_SeqItemRefund", "integer",
                           "update taskarionstatus set C_SeqItemRefund=0 ");
        addColumnIfMissing(session, "histclosework", "C_SeqItemRefund", "integer");
    });
}

void Hash_Plain_Passwords(Session& session) { hashPlainPasswords(session); }

// Ensure_Admin_Type and Add_Right_Columns must precede Grant_Admin_Rights, which updates type 0's
// row through those columns.
void Upgrade_Database(Session& session)
{
    Ensure_Tipusu_Key(session);
    Ensure_Admin_Type(session);
    Add_Right_Columns(session);
    Grant_Admin_Rights(session);
    Ensure_Pcs_Key(session);
    Ensure_Corporate_Key(session);
    Upgrade_Histclosework(session);
    Upgrade_Refund_Sequence(session);
    Hash_Plain_Passwords(session);
}

} // namespace tk::server
