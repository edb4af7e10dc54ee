#pragma once

#include "server/rdm/connectionproviders.h"
#include "server/rdm/detaillink.h"
#include "server/rdm/signincheck.h"

#include "platform/remoting/serverobject.h"

#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/statementcache.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tk::server {

// Who is signed in on this connection. Until usuario_valido succeeds (or the first administrator is
// created) the connection may read and sign in, but not write.
struct SignedInUser
{
    bool signedIn = false;
    int codUsu = 0;
    int tipoUsu = 0;
    // False for a user whose type is empty: signed in, but holding no right (an empty type must not
    // read as 0, the administrator type).
    bool hasType = true;
    // The users row whose stored type and deletion decide the rights at each call: the user's own,
    // except in the first-administrator run, which works as user 0 on the administrator it created.
    int storedRow = 0;
};

struct RowChange;

// The refusal every write without the needed right gets.
class AccessDenied : public std::runtime_error
{
public:
    AccessDenied()
        : std::runtime_error("Access denied! Contact administrator")
    {
    }
};

// The server object of one client connection: its own database session, its own queries (whose SQL
// and parameters the preparing methods change for this connection only) and the automation methods.
// It lives on the connection's own thread.
class TRdm_Taskarions : public tk::remoting::AutomationObject<TRdm_Taskarions>
{
public:
    // The automation methods of IRdm_Taskarions that the wire may call.
    static const tk::remoting::MethodTable<TRdm_Taskarions>& methodTable();
    // Every automation call in one transaction: read-only methods in one that takes no write
    // lock, the others in one that holds it from the start.
    tk::remoting::Variant invoke(const QString& method, const QList<tk::remoting::Variant>& args) override;
    bool awaitsSignIn() const override { return !m_user.signedIn; }
    // A sign-in waits while this connection or the user name it tries has failed lately.
    qint64 waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const override;

    // Connections of one server share their throttle; without one, the object keeps its own.
    explicit TRdm_Taskarions(std::unique_ptr<tk::db::Session> session, std::shared_ptr<SignInThrottle> throttle = {});
    ~TRdm_Taskarions();
    TRdm_Taskarions(const TRdm_Taskarions&) = delete;
    TRdm_Taskarions& operator=(const TRdm_Taskarions&) = delete;

    tk::db::Session& session() { return *m_session; }
    const SignedInUser& signedIn() const { return m_user; }

    // Runs one automation method as the wire does: in one transaction that is rolled back when the
    // method fails, so a failed method leaves nothing half done.
    template<typename Body>
    auto runMethod(Body&& body, tk::db::Transaction::Mode mode = tk::db::Transaction::Mode::Immediate)
        -> decltype(body())
    {
        tk::db::Transaction tx(session(), mode);
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            tx.commit();
        } else {
            auto result = body();
            tx.commit();
            return result;
        }
    }

    // Access checks of the writing methods and of applies. Both throw AccessDenied.
    void requireSignedIn() const;
    void requireRight(const QString& right) const;
    // The check of one change of an apply for the signed-in user: the rights its provider's command
    // needs, the administrator-only and never-changeable rows. Throws AccessDenied, or a runtime
    // error with the refusal's own message.
    // Every right and protection is judged on the row as stored (found by the change's key), never on
    // the values the batch claims the row had.
    void requireChangeAllowed(const RowChange& change);
    // The value of one right of a user type; false for a missing or deleted type. Throws for a name
    // that is not one of c_1 ... c_60.
    bool hasRight(int tipoUsu, const QString& right);

    // Keys and sequence counters.
    int Nova_Chave(const QString& Entidade);
    int Nova_SeqItem(int CodOrder);
    int Nova_SeqSuplie(int CodOrder, int SeqItem);
    int Nova_SeqServico(int CodOrder, int SeqItem);
    int Nova_Chave_MailBox(int CodUsu);

    // Look-ups, users, rights, computers and companies.
    QString Selecionar_nome_cliente(int CodCli);
    QDateTime Seleciona_DataHora_servidor();
    QString Selecionar_nome_tecnico(int CodTecnico);
    QString Selecionar_descricao_produto(int CodPart);
    QString Selecionar_Nome_Servico(int CodService);
    double Selecionar_valor_produto(int CodPart);
    bool usuario_valido(const QString& User, const QString& password);
    int CodUsu(const QString& User);
    QString Nome_Usuario(int CodUsu);
    bool Existe_Usuario(const QString& User);
    bool Existe_Usuario_alterando(const QString& User, int CodUsu);
    bool Existe_Admin();
    int Administrador_cadastrado_ok(const QString& Nome, const QString& User, const QString& pass);
    bool Computador_existe_na_lista_computadores(const QString& Computador);
    void Ativar_empresa_selecionada(int CodEmp);
    bool Acesso_Ok(int TipoUsu, const QString& Campo);
    int Tipo_Usu(int CodUsu);

    // List filters, detail selections and report selections.
    void Selecionar_Items_Taskarion(int CodOrder);
    void Selecionar_Suplies(int CodOrder, int SeqItem);
    void Selecionar_items_servico(int CodOrder, int SeqItem);
    void Selecionar_rel_Taskarion(int CodOrder);
    void Filtrar_Ordens_entre_Datas(const QDateTime& DatIni, const QDateTime& Datfim);
    void Filtrar_Ordens_pelo_status_e_Data(const QDateTime& DatIni, const QDateTime& Datfim, int CodStatus);
    void Filtrar_Ordens_pelo_cliente(int CodCli);
    void Filtrar_Ordens_pelo_status(int CodStatus);
    void Filtrar_Ordens_entre_numeros(int OrdemIni, int OrdemFim);
    void Imprimir_ordens_todas();
    void Imprimir_ordens_entre_Datas(const QDateTime& dataini, const QDateTime& datafim);
    void Imprimir_ordens_por_status(int Status);
    void Impimir_mov_entre_Datas(const QDateTime& dataini, const QDateTime& datafim);
    // The nested queries of the work-order report: items in each order, service and part lines in
    // each item.
    std::vector<DetailLink> detailLinks();

    // Stock and stock history.
    void Aumentar_estoque(double Quantidade, int CodPart);
    void Diminuir_estoque(double Quantidade, int CodPart);
    double Saldo_Atual(int CodPart);
    void Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri, int CodUsu);
    void Atualizar_Estoque(int CodOrder);

    // Work-order close and reopen, supply update and refunds.
    void Registra_Status_Taskarion(int CodOrder, bool Aberto, int CodUsu);
    bool Status_atual_Taskarion_aberto(int CodOrder, int CodUsu);
    int Chave_KeyHistClose(int CodOrder);
    void Selecionar_taskarionstatus(int CodOrder);
    void Selecionar_items_atualizados_no_estoque(int CodOrder, int CodFecha);
    void Verificar_se_correto_Seqhistrefund(int CodOrder, int CodFecha);
    void Refundar(int CodOrder, int SeqReg, int SeqHistRefund);
    bool Possivel_Refundar(int CodOrder, int SeqReg, int SeqHistRefund);

private:
    std::unique_ptr<tk::db::Session> m_session;
    SignedInUser m_user;
    SignInAttempts m_signIns;
    // Rights read during the current call: an apply checks the same right for each of its changes.
    // Emptied at every call, so a right changed by another connection counts from the next call on.
    QHash<std::pair<int, QString>, bool> m_rightsThisCall; // user type and right as asked
    // Statements the connection runs again and again (the checks of every call and change, a filter's
    // look at its range), prepared once.
    tk::db::StatementCache m_checks;

public:
    // The connection's work queries. Declared after the session so that they are destroyed before it.
    tk::db::Query qry_geral;
    tk::db::Query qry_geral_2;
    tk::db::Query qry_geral_3;

    // The providers of the connection by name, for the wire and for tests in the same process.
    tk::dataset::ProviderSet& providers() { return m_providers.set(); }
    // The query of a provider or of a nested query of one, by its name.
    tk::db::Query& providerQuery(const QString& name) { return m_providers.query(name); }

private:
    void setUpProviders();
    // Gives the work-order list its statement for a filter's condition, and the statement counting it
    // (the condition itself unless a cheaper one selects the same orders).
    void filterList(const QString& condition, const QString& countedCondition,
                    const QString& orderBy = QStringLiteral("order by c_codwork"));
    void filterList(const QString& condition) { filterList(condition, condition); }

    ConnectionProviders m_providers;

    // An empty type (nullopt) signs the user in without any right.
    void bindUser(int codUsu, std::optional<int> tipoUsu);
    void bindUser(int codUsu, std::optional<int> tipoUsu, int storedRow);
    // Reads the signed-in user's type as it is stored now: a user demoted, or deleted, since the last
    // call holds the new type's rights, or none, from this call on.
    void refreshSignedInUser();
    // True for a call that registers a computer (the computers' fetch and apply, their key) on a
    // connection nobody has signed in on, while the database holds no live administrator.
    bool registersComputerBeforeAnyAdministrator(const QString& method, const QList<tk::remoting::Variant>& args);
    // Lets tests and benchmarks put a signed-in user on a connection without the sign-in method.
    friend struct RdmTestAccess;

    // The stored row a modify or delete will be written to, by the provider's key; empty for an insert,
    // when no row has that key, or when the rule of the provider's changes does not look at it.
    QVariantMap storedRow(const RowChange& change);
    // Refuses a change of a user that would leave no live administrator or two live users of one name.
    void requireUsersKeptSound(const RowChange& judged);

    // Steps that several methods share. They check no right: the calling method did.
    void changeStock(int CodPart, double delta);
    int nextCloseEvent(int CodOrder);
    void recordStatusEvent(int CodOrder, bool Aberto, int CodUsu);
    void takeStockOfOrder(int CodOrder, int event, int CodUsu, const QDateTime& when);
    void Create_Close_Counter(int CodOrder);
    int Next_Refund_Sequence(int CodOrder, int SeqReg, int count);
};

} // namespace tk::server
