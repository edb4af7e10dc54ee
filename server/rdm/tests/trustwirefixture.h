/*
 * Runs a real wire server holding an administrator "boss" (user 1, type 0 with every right) and a
 * clerk "clerk" (user 2, type 3 with no right), both with password "pw", and sends one table
 * change through a provider's applyUpdates. SetUp writes the types before the users that name
 * them. apply fetches the provider's fields first so the delta it writes describes them, then
 * reports the first refusal's message.
 */
#pragma once

// A real server over the wire with an administrator ("boss", user 1) and a clerk ("clerk", user 2,
// type 3), and one change sent as a client, or a forged client, sends it.
#include "server/testsupport/wireserver.h"

#include "server/database/passwords.h"

#include "platform/dataset/cborvalues.h"
#include "platform/dataset/packet.h"
#include "platform/dataset/remote/remoteprovideraccess.h"
#include "platform/db/query.h"

#include <QCborArray>
#include <QCborMap>

// These are the refusal texts a test compares apply's result with; kTaken is the message the
// users-table check raises for a name a live user already holds.
inline const char* const kDenied = "Access denied! Contact administrator";
inline const char* const kTaken = "The username already exists. Choose another!";

class TrustWireTest : public WireServerFixture
{
protected:
    void SetUp() override
    {
        WireServerFixture::SetUp();
        // Type 0 gets every right column set and type 3 gets none, so the clerk can sign in but
        // holds no right.
        addType(0, {}, true);
        addType(3, {});
        addUser(1, "boss", 0);
        addUser(2, "clerk", 3);
    }

    static void exec(const QString& sql) { tk::server::ConnectDatabase()->execute(sql); }

    static QVariant scalar(const QString& sql)
    {
        auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql(sql);
        q.open();
        // When there is no row, the result is an invalid QVariant rather than an error.
        return q.eof() ? QVariant() : q.value(0);
    }

    static void addType(int code, const QStringList& rights, bool all = false)
    {
        // The rights are columns c_1 to c_60, and a right named "C_7" sets c_7, matched
        // case-sensitively; "insert or replace" overwrites a code that is already present instead
        // of failing.
        QStringList columns{"c_codtipusu", "c_tipousu", "c_excluido"}, values{QString::number(code), "'t'", "false"};
        for (int n = 1; n <= 60; ++n) {
            columns << QStringLiteral("c_%1").arg(n);
            values << (all || rights.contains(QStringLiteral("C_%1").arg(n)) ? "true" : "false");
        }
        exec(QStringLiteral("insert or replace into tipusu (%1) values (%2)").arg(columns.join(','), values.join(',')));
    }

    static void addUser(int code, const QString& userName, int type, bool deleted = false)
    {
        auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql("insert into users (c_codusu, c_nome, c_username, c_password, c_tipousu, c_excluido) "
                 "values (:cod, 'Someone', :user, :password, :tipo, :excluido)");
        q.setParam("cod", code);
        q.setParam("user", userName);
        // The password is stored hashed, so signing in with "pw" goes through the server's real
        // check.
        q.setParam("password", tk::server::hashPassword("pw"));
        q.setParam("tipo", type);
        q.setParam("excluido", deleted);
        q.execute();
    }

    std::unique_ptr<tk::remoting::SocketConnection> signedIn(const QString& userName)
    {
        auto c = connect();
        // EXPECT rather than ASSERT, so a failed sign-in is reported but the unsigned connection
        // is still returned.
        EXPECT_TRUE(c->call("usuario_valido", {userName, QString("pw")}).toBool()) << userName.toStdString();
        return c;
    }

public:
    // Sends one change as a client would, or as a forged client may: the originals are whatever the
    // caller claims. Returns the refusal's message, empty when the change was kept.
    static QString apply(tk::remoting::SocketConnection& c, const QString& provider, const tk::dataset::Change& change)
    {
        using namespace tk::dataset;
        RemoteProviderAccess access(c);
        const Fields fields = readPacket(access.getRecords(provider, 0, true)).fields;
        const ApplyResult result = readApplyResult(access.applyUpdates(provider, writeDelta(fields, {change}), 0));
        // Only the first refused change's message is returned; with one change per call, that is
        // the only one.
        return result.refused.isEmpty() ? QString() : result.refused.first().message;
    }
};

inline tk::dataset::FieldValues values(std::initializer_list<std::pair<const char*, QVariant>> list)
{
    tk::dataset::FieldValues v;
    for (const auto& [name, value] : list)
        v.set(QString::fromLatin1(name), value);
    return v;
}

inline tk::dataset::Change modify(tk::dataset::FieldValues oldValues, tk::dataset::FieldValues newValues)
{
    return {tk::dataset::ChangeKind::Modify, std::move(oldValues), std::move(newValues)};
}
