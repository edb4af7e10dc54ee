/*
 * Gives each test a fresh database file in a temporary directory, with tables shaped like the
 * delivered ones. It offers helpers to run SQL (exec, scalar), insert work orders in one
 * transaction, and catch an error's message (errorOf). Small inline functions at the end convert
 * CBOR maps to bytes and back for packet tests.
 */
#pragma once

#include "platform/dataset/dataseterror.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/db/valuecodec.h"

#include <QCborArray>
#include <QCborMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A temporary database with the tables the tests need, shaped like the delivered ones.
class DataSetFixture : public ::testing::Test
{
protected:
    // dir is declared before db, so the directory exists when openSession builds the file path and
    // is removed only after the session is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<tk::db::Session> db = openSession();

    std::unique_ptr<tk::db::Session> openSession()
    {
        tk::db::SessionSettings s;
        s.databaseFile = dir.filePath("test.db");
        s.createIfMissing = true;
        s.forcedFlush = false;
        auto session = std::make_unique<tk::db::Session>(s);
        // The tables are created only when the file lacks them.
        if (!session->hasTable("taskarions"))
            createTables(*session);
        return session;
    }

    static void createTables(tk::db::Session& s)
    {
        s.execute(R"(
create table taskarions (C_CodWork integer primary key, C_DataReg timestamp, C_CodCli integer,
  C_ShortDescription varchar(250), C_Categoria integer, C_Status integer, C_Agendado boolean,
  C_StartDateTime timestamp, C_EndDateTime timestamp, C_RespTecnico integer, C_prioridade integer,
  C_SeqItens integer, C_SeqHist integer, C_excluido boolean, c_dataexcluido timestamp, c_codusuexcluido integer);
create table clientes (C_CodCli integer primary key, C_Nome varchar(50), C_Cidade varchar(50),
  c_excluido boolean, c_dataexcluido timestamp, c_codusuexcluido integer);
create table items (C_CodOrder integer, C_SeqItem integer, C_Description varchar(250), C_Status integer,
  C_Information memo text, c_excluido boolean);
create table suplies (C_CodOrder integer, C_SeqItem integer, C_SeqSuplie integer, C_CodSuplie integer,
  C_qtde float, C_preco float, C_Desc varchar(250), C_excluido boolean);
create table workservices (C_CodOrder integer, C_SeqItem integer, C_SeqService integer, C_StartDate date,
  C_StartTime time, C_HorasCobradas float, C_excluido boolean);
create table users (C_CodUsu integer primary key, C_Nome varchar(250), C_Username varchar(50),
  C_password varchar(50), C_Tipousu integer, C_Excluido boolean);
create table pcs (C_CodPc integer primary key, C_NomePc varchar(50), C_UltimaAtu timestamp);
create table corporate (C_CodEmp integer primary key, C_Empresa varchar(50), C_logo blob, C_ativa boolean);
)");
    }

    static QString workOrderListSql(const QString& where = QStringLiteral("where c_codwork is null"))
    {
        // The default where clause matches no rows, because C_CodWork is the table's primary key
        // and is never null. The lines are joined with newlines.
        return QStringList{"Select ",
                           "wk.C_CodWork,",
                           "wk.C_DataReg,",
                           "wk.C_CodCli,",
                           "wk.C_ShortDescription,",
                           "wk.C_Categoria,",
                           "wk.C_Status,",
                           "wk.C_Agendado,",
                           "wk.C_StartDateTime,",
                           "wk.C_EndDateTime,",
                           "wk.C_RespTecnico,",
                           "wk.C_prioridade,",
                           "wk.C_SeqItens,",
                           "wk.C_SeqHist,",
                           "wk.C_excluido,",
                           "wk.c_dataexcluido,",
                           "wk.c_codusuexcluido,",
                           "cli.C_Nome",
                           "from taskarions wk",
                           "left outer join clientes cli on (wk.c_codcli=cli.c_codcli ) ",
                           where,
                           "order by c_codwork"}
            .join('\n');
    }

    void exec(const QString& sql, const QVariantList& params = {}) { execOn(*db, sql, params); }

    static void execOn(tk::db::Session& s, const QString& sql, const QVariantList& params = {})
    {
        tk::db::Query q(s);
        q.setSql(sql);
        // Parameters are bound by position under the names p1, p2, and so on. The first value
        // fills :p1.
        for (int i = 0; i < params.size(); ++i)
            q.setParam(QStringLiteral("p%1").arg(i + 1), params[i]);
        q.execute();
    }

    QVariant scalar(const QString& sql)
    {
        tk::db::Query q(*db);
        q.setSql(sql);
        q.open();
        // Returns the first column of the first row, or an invalid QVariant when there are no
        // rows.
        return q.eof() ? QVariant() : q.value(0);
    }

    // Work orders 1..n, each for client (i % 3) + 1, registered one minute apart.
    void addWorkOrders(int n, int firstCode = 1)
    {
        // One commit for all of them: a commit per row reaches the disk each time.
        tk::db::Transaction tx(*db);
        for (int c = 1; c <= 3; ++c)
            exec("insert or ignore into clientes (C_CodCli, C_Nome, c_excluido) values (:p1, :p2, false)",
                 {c, QStringLiteral("Client %1").arg(c)});
        tk::db::Query q(*db);
        q.setSql("insert into taskarions (C_CodWork, C_DataReg, C_CodCli, C_ShortDescription, C_Agendado, "
                 "C_prioridade, C_excluido) values (:code, :reg, :cli, :desc, false, 1, false)");
        for (int i = firstCode; i < firstCode + n; ++i) {
            q.setParam("code", i);
            // Each order is registered 60·i seconds after 08:00, so order 2 is at 08:02.
            q.setParam("reg", tk::values::wallClock(QDate(2026, 5, 4), QTime(8, 0)).addSecs(60 * i));
            // Order 1 goes to client 2, order 2 to client 3 and order 3 to client 1.
            q.setParam("cli", i % 3 + 1);
            q.setParam("desc", QStringLiteral("Order %1").arg(i));
            q.execute();
        }
        tx.commit();
    }

    // Returns the what() text of any std::exception thrown by f, or "no error" if f returns
    // normally.
    template<typename F>
    static std::string errorOf(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
};

// The map a provider's encoded answer holds, and the bytes of a map a test builds.
inline QCborMap mapOf(const QByteArray& bytes) { return QCborValue::fromCbor(bytes).toMap(); }

// The inverse of mapOf: it encodes a map as CBOR bytes.
inline QByteArray cbor(const QCborMap& map) { return map.toCborValue().toCbor(); }

// Rows of a packet as text lists, for compact comparisons.
inline QCborArray packetRows(const QCborMap& packet) { return packet.value(QStringLiteral("rows")).toArray(); }
