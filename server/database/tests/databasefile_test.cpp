/*
 * Checks that ConnectDatabase, run on an empty temporary data folder, creates the delivered
 * database and that it matches a hand-written model. The model covers each table's columns in
 * order, each declared type reduced to a short code, and each single-column key. The tests also
 * check the key-allocation rows, owner-only permissions, that data survives a second connect, and
 * that a file which is not a database is reported and left untouched. kTables holds the model,
 * expectedColumns expands it and typeCode reduces declared types with the program's own reader.
 * Each test gets a fresh TempDataFolder through the fixture.
 */
#include "server/database/databasefile.h"

#include "platform/db/query.h"
#include "platform/registry/registry.h"
#include "platform/values/fieldtype.h"
#include "server/testsupport/tempdatafolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tk::server;
using tk::values::ValueKind;

namespace {

// The data model as users of the tables expect it: name, then each column as name:type in order.
// Types: I integer, F float, B boolean, DT timestamp, D date, T time, Sn varchar(n), M memo, BL blob.
struct TableCase
{
    const char* table;
    const char* columns;
    const char* key; // the single-column primary key, or "" for a table keyed by several columns
};

// Column order within a table is compared exactly, while table order here does not matter because
// the test sorts the names.
const TableCase kTables[] = {
    {"taskarions",
     "C_CodWork:I C_DataReg:DT C_CodCli:I C_ShortDescription:S250 C_Categoria:I C_Status:I C_Agendado:B "
     "C_StartDateTime:DT C_EndDateTime:DT C_RespTecnico:I C_prioridade:I C_SeqItens:I C_SeqHist:I C_excluido:B "
     "c_dataexcluido:DT c_codusuexcluido:I",
     "C_CodWork"},
    {"items",
     "C_CodOrder:I C_SeqItem:I C_Description:S250 C_Status:I C_Information:M C_NewSeqSuplies:I C_NewSeqService:I "
     "c_excluido:B c_dataexcluido:DT c_codusuexcluido:I",
     ""},
    {"suplies",
     "C_CodOrder:I C_SeqItem:I C_SeqSuplie:I C_CodSuplie:I C_qtde:F C_preco:F C_Desc:S250 C_excluido:B "
     "C_dataexcluido:DT c_codusuexcluido:I",
     ""},
    {"workservices",
     "C_CodOrder:I C_SeqItem:I C_SeqService:I C_StartDate:D C_StartTime:T C_EndDate:D C_EndTime:T C_CodTaxaServico:I "
     "C_HorasCobradas:F C_Horasnaocobradas:F C_CodTech:I C_CodTaxaViagem:I C_HorasViagem:F C_Observacao:M "
     "C_excluido:B c_dataexcluido:DT c_codusuexcluido:I",
     ""},
    {"clientes",
     "C_CodCli:I C_Nome:S50 C_FirstName:S50 C_LastName:S50 C_mailing:S50 C_Street:S50 C_Cidade:S50 C_estado:S50 "
     "C_zipcode:S50 C_country:I c_phone1:S20 C_extension:S20 c_fax:S20 c_phone2:S20 c_phone3:S20 c_email:S50 "
     "c_technotes:S250 c_generalnotes:S250 c_preferredtech:I c_contract:I c_excluido:B c_dataexcluido:DT "
     "c_codusuexcluido:I",
     "C_CodCli"},
    {"techs",
     "C_Codtech:I C_Nome:S50 C_FirstName:S50 C_LastName:S50 C_mailing:S50 C_Street:S50 C_Cidade:S50 C_estado:S50 "
     "C_zipcode:S50 C_country:I c_phone1:S20 c_fax:S20 c_email:S50 c_active:B c_excluido:B c_Dataexcluido:DT "
     "c_codusuexcluido:I",
     "C_Codtech"},
    {"status", "C_codstatus:I C_nome:S50 c_excluido:B c_dataexcluido:DT c_codusuexcluido:I", "C_codstatus"},
    {"categoria", "C_codcatego:I C_categoria:S50 c_excluido:B c_dataexcluido:DT c_codusuexcluido:I", "C_codcatego"},
    {"parts",
     "C_CodPart:I C_Description:S250 C_Custo:F C_Varejo:F C_detalhe:M C_Ativo:B C_Quantidade:F C_CodFornecedor:I "
     "C_CodCatego:I c_excluido:B c_dataexcluido:DT c_codusuexcluido:I",
     "C_CodPart"},
    {"categopart",
     "C_CodCategoPart:I C_Categoria:S250 C_Information:M c_excluido:B c_dataexcluido:DT c_codusuexcluido:I",
     "C_CodCategoPart"},
    {"vendors",
     "C_CodVendor:I C_CompName:S250 C_ContactName:S250 C_Phone:S50 C_Fax:S50 C_email:S50 c_site:S50 c_address:M "
     "c_detail:M c_excluido:B c_dataexcluido:DT c_codusuexcluido:I",
     "C_CodVendor"},
    {"serviceslist",
     "C_CodService:I C_Descricao:S250 C_ValorCobrado:F C_Custo:F C_CobradoPorHora:B C_Ativo:B C_Detail:M "
     "C_excluido:B c_Dataexcluido:DT c_codusuexcluido:I",
     "C_CodService"},
    {"travelrate",
     "C_CodTravelRate:I C_Description:S250 C_Valorporhora:F C_custo:F C_naoCobradoporhora:B C_ativo:B c_excluido:B "
     "c_dataexcluido:DT c_codusuexcluido:I",
     "C_CodTravelRate"},
    {"contracts", "c_codcontrato:I c_contrato:S50 c_termoscontrato:M c_excluido:B c_dataexcluido:DT c_codusuexcluido:I",
     "c_codcontrato"},
    {"users",
     "C_CodUsu:I C_Nome:S250 C_Username:S50 C_password:S50 C_Tipousu:I C_Excluido:B c_dataexcluido:DT "
     "c_codusuexcluido:I",
     "C_CodUsu"},
    {"tipusu", "C_CodTipUsu:I C_TipoUsu:S50 C_Excluido:B c_Dataexcluido:DT c_codusuexcluido:I RIGHTS", "C_CodTipUsu"},
    {"pcs", "C_CodPc:I C_NomePc:S50 C_UltimaAtu:DT", "C_CodPc"},
    {"corporate", "C_CodEmp:I C_Empresa:S50 C_Details:M C_logo:BL C_ativa:B", "C_CodEmp"},
    {"mailboxes", "C_CodMailBox:I C_CodUsu:I C_SeqMessage:I C_Ativa:B", ""},
    {"taskarionstatus", "C_CodOrder:I C_Aberta:B C_DataReg:DT C_CodUsu:I C_SeqReg:I C_SeqItemRefund:I", ""},
    {"histclosework",
     "C_CodOrder:I C_CodFecha:I C_CodPart:I C_Qtde:F C_QtdeAntes:F C_QtdeApos:F C_CodUsu:I C_DataReg:DT "
     "C_refunded:B C_DateRefund:DT C_SeqItemRefund:I",
     ""},
    {"histpart",
     "c_codhist:I c_codpart:I c_quantidade:F c_tipomov:I c_saldoantes:F c_saldoapos:F c_descri:S512 c_codusu:I "
     "c_data:DT",
     "c_codhist"},
    {"cfgs", "c_entidade:S20 c_chave:I", "c_entidade"},
    {"keyhistclose", "c_codwork:I c_seqhistfecha:I", "c_codwork"},
    {"keymailbox", "c_codusu:I c_codmailbox:I", "c_codusu"},
};

QStringList expectedColumns(const TableCase& t)
{
    // Splits on single spaces, so each entry must be written with exactly one blank between
    // columns.
    QStringList cols = QString::fromLatin1(t.columns).split(u' ');
    // A trailing RIGHTS stands for 60 Boolean columns, c_1:B through c_18:B then C_19:B through
    // C_60:B. The prefix's case changes after 18, and the comparison is case-sensitive.
    if (cols.last() == u"RIGHTS") {
        cols.removeLast();
        for (int n = 1; n <= 60; ++n)
            cols << QStringLiteral("%1_%2:B").arg(n <= 18 ? "c" : "C").arg(n);
    }
    return cols;
}

QString typeCode(const QString& declared)
{
    // Reads the type the same way the program does, so a mismatch shows a layout change, not a
    // difference in parsing.
    const auto t = tk::values::fieldTypeFromDeclared(declared);
    switch (t.kind) {
    case ValueKind::Integer: return "I";
    case ValueKind::Float: return "F";
    case ValueKind::Boolean: return "B";
    case ValueKind::DateTime: return "DT";
    case ValueKind::Date: return "D";
    case ValueKind::Time: return "T";
    // The string size comes from the declaration, so varchar(50) reads as S50.
    case ValueKind::String: return QStringLiteral("S%1").arg(t.size);
    case ValueKind::Memo: return "M";
    case ValueKind::Blob: return "BL";
    case ValueKind::Unknown: break;
    }
    // An unrecognised type yields "?" plus the raw declaration, so the failure message shows the
    // exact text.
    return "?" + declared;
}

class DeliveredDatabaseTest : public ::testing::Test
{
protected:
    // The tests rely on ConnectDatabase using data.path() as its data folder; the file checks
    // below build their paths from it.
    TempDataFolder data{1};
};

TEST_F(DeliveredDatabaseTest, EveryTableHasItsColumnsInOrderWithTheirTypesAndKeys)
{
    auto session = ConnectDatabase();
    QStringList expectedTables;
    for (const auto& t : kTables) {
        expectedTables << t.table;
        // Tags every failure inside the loop with the table being checked.
        SCOPED_TRACE(t.table);
        QStringList actual;
        QString primaryKey;
        for (const auto& c : session->columns(t.table)) {
            actual << c.name + u':' + typeCode(c.declared);
            // If several columns were flagged, the last would be kept. The "" entries require that
            // a table keyed by several columns reports none.
            if (c.primaryKey)
                primaryKey = c.name;
        }
        EXPECT_EQ(actual, expectedColumns(t));
        EXPECT_EQ(primaryKey, QString::fromLatin1(t.key));
    }
    expectedTables.sort();
    // The test requires tables() to return exactly these names in sorted order, so any extra table
    // fails it.
    EXPECT_EQ(session->tables(), expectedTables);
}

TEST_F(DeliveredDatabaseTest, EveryEntityTheProgramsAskForHasItsKeyRow)
{
    auto session = ConnectDatabase();
    tk::db::Query q(*session);
    q.setSql("select c_entidade, c_chave from cfgs order by c_entidade");
    QStringList rows;
    for (q.open(); !q.eof(); q.next())
        rows << q.value(0).toString() + u'=' + q.value(1).toString();
    // The test expects thirteen rows, all starting at 0. CATEGORIAS is the plural entity for table
    // categoria, which raiseAboveKeysInUse matches with its added 'S'.
    EXPECT_EQ(
        rows,
        (QStringList{"CATEGOPART=0", "CATEGORIAS=0", "CLIENTES=0", "CONTRACTS=0", "HISTPART=0", "PARTS=0",
                     "SERVICESLIST=0", "STATUS=0", "TASKARIONS=0", "TECHS=0", "TRAVELRATE=0", "USERS=0", "VENDORS=0"}));
}

TEST_F(DeliveredDatabaseTest, TheDatabaseIsCreatedOnceAndPrivateToItsOwner)
{
    {
        // The session closes at the end of this block, so the second connect opens an existing
        // file instead of creating one.
        auto session = ConnectDatabase();
        // 41 is a marker: a second connect that rebuilt the database would read 0.
        session->execute("update cfgs set c_chave=41 where c_entidade='CLIENTES'");
    }
    const QString file = databaseFileName(data.path());
    const auto perms = QFile::permissions(file);
    EXPECT_TRUE(perms.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
    // The data folder's temp entry must also be unreadable by group and others.
    EXPECT_FALSE(QFile::permissions(data.filePath("temp")) & (QFile::ReadGroup | QFile::ReadOther));

    auto again = ConnectDatabase();
    tk::db::Query q(*again);
    q.setSql("select c_chave from cfgs where c_entidade='CLIENTES'");
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 41) << "a second connect keeps the data";
}

TEST_F(DeliveredDatabaseTest, AFileThatIsNoDatabaseIsReportedAndKept)
{
    const QString file = databaseFileName(data.path());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' cannot pass as an SQLite database, yet the file exists, so
        // ConnectDatabase skips creation and tries to open it.
        f.write(QByteArray(4096, 'x'));
    }
    try {
        ConnectDatabase();
        FAIL() << "connected to garbage";
    } catch (const tk::db::DbError& e) {
        // The error must name the database file, so the person reading it knows which file is bad.
        EXPECT_TRUE(e.message().contains("taskarion.db")) << e.message().toStdString();
    }
    // An unchanged size shows the file was neither replaced nor truncated by the failed connect.
    EXPECT_EQ(QFile(file).size(), 4096);
}

} // namespace
