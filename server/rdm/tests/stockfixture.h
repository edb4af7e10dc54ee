/*
 * Base for the stock, close and refund tests. SetUp adds two user types, and signedIn writes user
 * kUser with the chosen type and signs a connection in as that user. Small helpers insert parts
 * and supply lines, run parameterised SQL, and read stock, row counts and close history. Each
 * helper works on the session of the connection it is given.
 */
#pragma once

#include "rdmfixture.h"

#include <ostream>
#include <vector>

// Parts, part lines, user types and signed-in connections for the stock, close and refund tests.
class StockFixture : public RdmFixture
{
protected:
    static constexpr int kClerk = 1; // may save work orders (c_3), adjust stock (c_11), update supply (c_57)
    // SetUp sets only its code, name and deleted flag, and no right column.
    static constexpr int kViewer = 2; // may do neither
    // User code that signedIn writes and signs in; tests compare stored user columns with it.
    static constexpr int kUser = 7;

    // One histclosework row as history() reads it. The defaulted == lets a whole vector of rows be
    // compared in one expectation, and PrintTo names the fields in failure output.
    struct HistRow
    {
        int seq;
        int part;
        double quantity;
        double before;
        double after;
        bool refunded;
        bool operator==(const HistRow&) const = default;
        friend void PrintTo(const HistRow& r, std::ostream* os)
        {
            *os << "{seq " << r.seq << ", part " << r.part << ", qty " << r.quantity << ", " << r.before << "->"
                << r.after << (r.refunded ? ", refunded}" : "}");
        }
    };

    void SetUp() override
    {
        RdmFixture::SetUp();
        auto rdm = newConnection();
        exec(*rdm,
             "insert into tipusu (c_codtipusu, c_tipousu, c_excluido, c_3, c_11, c_57, c_58) "
             "values (1, 'Clerk', false, true, true, true, true)");
        exec(*rdm, "insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (2, 'Viewer', false)");
    }

    // insert or replace lets a later call with another type rewrite the same user row instead of
    // failing on a duplicate key.
    static std::unique_ptr<tk::server::TRdm_Taskarions> signedIn(int tipoUsu = kClerk)
    {
        auto rdm = newConnection();
        // Calls through the wire read the user's type as stored at each call.
        exec(*rdm,
             QStringLiteral("insert or replace into users (c_codusu, c_username, c_tipousu, c_excluido) "
                            "values (%1, 'clerk', %2, false)")
                 .arg(kUser)
                 .arg(tipoUsu));
        tk::server::RdmTestAccess::signIn(*rdm, kUser, tipoUsu);
        return rdm;
    }

    static void run(tk::server::TRdm_Taskarions& rdm, const QString& sql, const QVariantList& values)
    {
        tk::db::Query q(rdm.session());
        q.setSql(sql);
        const QStringList names = q.paramNames();
        // Values bind in the order the query lists its parameter names. QVariantList::value gives
        // a null QVariant past the end, so missing values bind as null.
        for (int i = 0; i < names.size(); ++i)
            q.setParam(names[i], values.value(i));
        q.execute();
    }

    static void addPart(tk::server::TRdm_Taskarions& rdm, int part, const QVariant& stock, bool deleted = false)
    {
        // stock may be a null QVariant, which leaves the column empty.
        run(rdm, "insert into parts (c_codpart, c_quantidade, c_excluido) values (:p, :q, :d)", {part, stock, deleted});
    }

    static void addLine(tk::server::TRdm_Taskarions& rdm, int order, int seq, int part, double quantity,
                        bool deleted = false)
    {
        // Every line goes into item 1 of its order.
        run(rdm,
            "insert into suplies (c_codorder, c_seqitem, c_seqsuplie, c_codsuplie, c_qtde, c_excluido) "
            "values (:o, 1, :s, :p, :q, :d)",
            {order, seq, part, quantity, deleted});
    }

    static QVariant stock(tk::server::TRdm_Taskarions& rdm, int part)
    {
        return scalar(rdm, QStringLiteral("select c_quantidade from parts where c_codpart=%1").arg(part));
    }

    static int count(tk::server::TRdm_Taskarions& rdm, const QString& table)
    {
        return scalar(rdm, "select count(*) from " + table).toInt();
    }

    static std::vector<HistRow> history(tk::server::TRdm_Taskarions& rdm, int order, int event)
    {
        tk::db::Query q(rdm.session());
        // rowid breaks ties, so rows with the same sequence come back in insertion order.
        q.setSql("select c_seqitemrefund, c_codpart, c_qtde, c_qtdeantes, c_qtdeapos, c_refunded from histclosework "
                 "where c_codorder=:o and c_codfecha=:e order by c_seqitemrefund, rowid");
        q.setParam("o", order);
        q.setParam("e", event);
        std::vector<HistRow> rows;
        for (q.open(); !q.eof(); q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(),
                            q.value(4).toDouble(), q.value(5).toBool()});
        return rows;
    }
};
