/*
 * Tests the lookup methods that turn a code into a client, technician, part or service name, or
 * into a part price, and the method that gives the server's time. Each parameterised case writes
 * one live and one deleted row to its table and asks for both codes and for an unknown one. It
 * then checks through SQLite that no statement is left part-way through its result.
 */
#include "rdmfixture.h"

#include "platform/db/valuecodec.h"

#include <sqlite3.h>

#include <functional>

using namespace tk::server;

namespace {

struct LookupCase
{
    const char* label;
    const char* table;
    const char* key;
    const char* column;
    // These are the answers expected for the live row, for the deleted row and for a code that has
    // no row.
    QVariant live, deleted, missing;
    std::function<QVariant(TRdm_Taskarions&, int)> ask;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }

// A statement still stepping through its result holds the connection's read snapshot.
bool anyStatementLeftOpen(tk::db::Session& session)
{
    for (sqlite3_stmt* s = sqlite3_next_stmt(session.handle(), nullptr); s; s = sqlite3_next_stmt(session.handle(), s))
        if (sqlite3_stmt_busy(s))
            return true;
    return false;
}

class LookupTest : public RdmFixture, public ::testing::WithParamInterface<LookupCase>
{
protected:
    static void addRow(TRdm_Taskarions& rdm, const LookupCase& c, int code, const QVariant& value, bool deleted)
    {
        tk::db::Query q(rdm.session());
        // Table and column names cannot be bound, so they go into the statement text, while the
        // code, the value and the flag are bound.
        q.setSql(QStringLiteral("insert into %1 (%2, %3, c_excluido) values (:code, :value, :deleted)")
                     .arg(c.table, c.key, c.column));
        q.setParam("code", code);
        q.setParam("value", value);
        q.setParam("deleted", deleted);
        q.execute();
    }
};

TEST_P(LookupTest, ADeletedRowStillAnswersAndAMissingCodeAnswersEmpty)
{
    const LookupCase& c = GetParam();
    auto rdm = newConnection();
    addRow(*rdm, c, 3, c.live, false);
    addRow(*rdm, c, 4, c.deleted, true);
    EXPECT_EQ(c.ask(*rdm, 3), c.live);
    // Code 4 is flagged deleted, yet it still gives its value.
    EXPECT_EQ(c.ask(*rdm, 4), c.deleted) << "the deletion flag is not looked at";
    EXPECT_EQ(c.ask(*rdm, 99), c.missing);
    // Each lookup must run its statement to its end or reset it, even when the code is missing.
    EXPECT_FALSE(anyStatementLeftOpen(rdm->session()));
}

// The price case differs from the others: a missing part answers 0.0, not an empty string.
INSTANTIATE_TEST_SUITE_P(
    Codes, LookupTest,
    ::testing::Values(
        LookupCase{"ClientName", "clientes", "c_codcli", "c_nome", "Acme", "Old Client", QString(),
                   [](TRdm_Taskarions& r, int code) { return QVariant(r.Selecionar_nome_cliente(code)); }},
        LookupCase{"TechnicianName", "techs", "c_codtech", "c_nome", "Rita", "Gone Tech", QString(),
                   [](TRdm_Taskarions& r, int code) { return QVariant(r.Selecionar_nome_tecnico(code)); }},
        LookupCase{"PartDescription", "parts", "c_codpart", "c_description", "Fan 120mm", "Old fan", QString(),
                   [](TRdm_Taskarions& r, int code) { return QVariant(r.Selecionar_descricao_produto(code)); }},
        LookupCase{"ServiceName", "serviceslist", "c_codservice", "C_Descricao", "Cleaning", "Old cleaning", QString(),
                   [](TRdm_Taskarions& r, int code) { return QVariant(r.Selecionar_Nome_Servico(code)); }},
        LookupCase{"PartPrice", "parts", "c_codpart", "C_Varejo", 12.5, 7.25, 0.0,
                   [](TRdm_Taskarions& r, int code) { return QVariant(r.Selecionar_valor_produto(code)); }}),
    [](const auto& info) { return std::string(info.param.label); });

using SingleLookupTest = RdmFixture;

TEST_F(SingleLookupTest, APriceNeverSetReadsAsZero)
{
    auto rdm = newConnection();
    // The part row is written without C_Varejo, so its price column is null.
    exec(*rdm, "insert into parts (c_codpart, c_description) values (5, 'No price yet')");
    EXPECT_EQ(rdm->Selecionar_valor_produto(5), 0.0);
    EXPECT_EQ(rdm->Selecionar_descricao_produto(5), "No price yet");
}

TEST_F(SingleLookupTest, ServerTimeIsTheLocalWallClock)
{
    auto rdm = newConnection();
    const QDateTime before = tk::values::currentWallClock();
    const QDateTime now = rdm->Seleciona_DataHora_servidor();
    const QDateTime after = tk::values::currentWallClock();
    // The reading holds the local clock's date and time but is labelled UTC.
    EXPECT_EQ(now.timeSpec(), Qt::UTC) << "wall-clock values carry no zone";
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    const QDateTime local = QDateTime::currentDateTime();
    // Taking the local time and relabelling it as UTC must land within 5 seconds of the reading.
    EXPECT_LE(std::abs(QDateTime(local.date(), local.time(), Qt::UTC).secsTo(now)), 5)
        << "the reading shows the local clock's face, not UTC";
}

} // namespace
