#pragma once

#include "server/rdm/connectionproviders.h"
#include "server/rdm/detaillink.h"
#include "server/rdm/refunds.h"
#include "server/rdm/reportselections.h"
#include "server/rdm/stock.h"
#include "server/rdm/usersandrights.h"
#include "server/rdm/workorderstatus.h"

#include "platform/remoting/serverobject.h"

#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/statementcache.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace tk::server {

struct ChangeRule;
class ProviderChangeRules;

// The server object of one client connection: its own database session, its providers (whose SQL
// and parameters the preparing methods change for this connection only) and the automation methods,
// most of them forwarded to the part of the connection they belong to. It lives on the connection's
// own thread.
class TRdm_Taskarions : public tk::remoting::AutomationObject<TRdm_Taskarions>
{
public:
    // The automation methods of IRdm_Taskarions that the wire may call.
    static const tk::remoting::MethodTable<TRdm_Taskarions>& methodTable();
    // Every automation call in one transaction: read-only methods in one that takes no write
    // lock, the others in one that holds it from the start.
    tk::remoting::Variant invoke(const QString& method, const QList<tk::remoting::Variant>& args) override;
    bool awaitsSignIn() const override { return !m_users.signedIn().signedIn; }
    // A sign-in waits while this connection or the user name it tries has failed lately.
    qint64 waitBeforeCallMs(const QString& method, const QList<tk::remoting::Variant>& args) const override
    {
        return m_users.waitBeforeCallMs(method, args);
    }

    // Connections of one server share their throttle; without one, the object keeps its own.
    explicit TRdm_Taskarions(std::unique_ptr<tk::db::Session> session, std::shared_ptr<SignInThrottle> throttle = {});
    ~TRdm_Taskarions();
    TRdm_Taskarions(const TRdm_Taskarions&) = delete;
    TRdm_Taskarions& operator=(const TRdm_Taskarions&) = delete;

    tk::db::Session& session() { return *m_session; }
    const SignedInUser& signedIn() const { return m_users.signedIn(); }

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
    void requireSignedIn() const { m_users.requireSignedIn(); }
    void requireRight(const QString& right) { m_users.requireRight(right); }
    // The check of one change of an apply for the signed-in user: the rights its provider's command
    // needs, the administrator-only and never-changeable rows. Throws AccessDenied, or a runtime
    // error with the refusal's own message.
    // Every right and protection is judged on the row as stored (found by the change's key), never on
    // the values the batch claims the row had.
    void requireChangeAllowed(const RowChange& change);
    // The same check of a change as an apply brings it, by the rules of its provider worked out once:
    // only the changes whose rule reads the row as stored are judged on a copy of their values.
    void requireChangeAllowed(const ProviderChangeRules& rules, const QStringList& keys,
                              tk::dataset::ChangeRequest& change);
    bool hasRight(int tipoUsu, const QString& right) { return m_users.hasRight(tipoUsu, right); }

    // Keys and sequence counters.
    int Nova_Chave(const QString& Entidade);
    int Nova_SeqItem(int CodOrder);
    int Nova_SeqSuplie(int CodOrder, int SeqItem);
    int Nova_SeqServico(int CodOrder, int SeqItem);
    int Nova_Chave_MailBox(int CodUsu);

    // Look-ups, computers and companies.
    QString Selecionar_nome_cliente(int CodCli);
    QDateTime Seleciona_DataHora_servidor();
    QString Selecionar_nome_tecnico(int CodTecnico);
    QString Selecionar_descricao_produto(int CodPart);
    QString Selecionar_Nome_Servico(int CodService);
    double Selecionar_valor_produto(int CodPart);
    bool Computador_existe_na_lista_computadores(const QString& Computador);
    void Ativar_empresa_selecionada(int CodEmp);

    // Users and rights.
    bool usuario_valido(const QString& User, const QString& password) { return m_users.usuario_valido(User, password); }
    int CodUsu(const QString& User) { return m_users.CodUsu(User); }
    QString Nome_Usuario(int CodUsu) { return m_users.Nome_Usuario(CodUsu); }
    bool Existe_Usuario(const QString& User) { return m_users.Existe_Usuario(User); }
    bool Existe_Usuario_alterando(const QString& User, int CodUsu)
    {
        return m_users.Existe_Usuario_alterando(User, CodUsu);
    }
    bool Existe_Admin() { return m_users.Existe_Admin(); }
    int Administrador_cadastrado_ok(const QString& Nome, const QString& User, const QString& pass)
    {
        return m_users.Administrador_cadastrado_ok(Nome, User, pass);
    }
    bool Acesso_Ok(int TipoUsu, const QString& Campo) { return m_users.Acesso_Ok(TipoUsu, Campo); }
    int Tipo_Usu(int CodUsu) { return m_users.Tipo_Usu(CodUsu); }

    // List filters and detail selections.
    void Selecionar_Items_Taskarion(int CodOrder);
    void Selecionar_Suplies(int CodOrder, int SeqItem);
    void Selecionar_items_servico(int CodOrder, int SeqItem);
    void Filtrar_Ordens_entre_Datas(const QDateTime& DatIni, const QDateTime& Datfim);
    void Filtrar_Ordens_pelo_status_e_Data(const QDateTime& DatIni, const QDateTime& Datfim, int CodStatus);
    void Filtrar_Ordens_pelo_cliente(int CodCli);
    void Filtrar_Ordens_pelo_status(int CodStatus);
    void Filtrar_Ordens_entre_numeros(int OrdemIni, int OrdemFim);

    // Report selections.
    void Selecionar_rel_Taskarion(int CodOrder) { m_reports.Selecionar_rel_Taskarion(CodOrder); }
    void Imprimir_ordens_todas() { m_reports.Imprimir_ordens_todas(); }
    void Imprimir_ordens_entre_Datas(const QDateTime& dataini, const QDateTime& datafim)
    {
        m_reports.Imprimir_ordens_entre_Datas(dataini, datafim);
    }
    void Imprimir_ordens_por_status(int Status) { m_reports.Imprimir_ordens_por_status(Status); }
    void Impimir_mov_entre_Datas(const QDateTime& dataini, const QDateTime& datafim)
    {
        m_reports.Impimir_mov_entre_Datas(dataini, datafim);
    }
    // The nested queries of the work-order report: items in each order, service and part lines in
    // each item.
    std::vector<DetailLink> detailLinks() const { return m_providers.detailLinks(); }

    // Stock and stock history.
    void Aumentar_estoque(double Quantidade, int CodPart) { m_stock.Aumentar_estoque(Quantidade, CodPart); }
    void Diminuir_estoque(double Quantidade, int CodPart) { m_stock.Diminuir_estoque(Quantidade, CodPart); }
    double Saldo_Atual(int CodPart) { return m_stock.Saldo_Atual(CodPart); }
    void Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri, int CodUsu)
    {
        m_stock.Registrar_historico_part(CodPart, Quantidade, tipomov, descri, CodUsu);
    }
    void Atualizar_Estoque(int CodOrder) { m_stock.Atualizar_Estoque(CodOrder); }

    // Work-order close and reopen, supply update and refunds.
    void Registra_Status_Taskarion(int CodOrder, bool Aberto, int CodUsu)
    {
        m_status.Registra_Status_Taskarion(CodOrder, Aberto, CodUsu);
    }
    bool Status_atual_Taskarion_aberto(int CodOrder, int CodUsu)
    {
        return m_status.Status_atual_Taskarion_aberto(CodOrder, CodUsu);
    }
    int Chave_KeyHistClose(int CodOrder) { return m_status.Chave_KeyHistClose(CodOrder); }
    void Selecionar_taskarionstatus(int CodOrder) { m_status.Selecionar_taskarionstatus(CodOrder); }
    void Selecionar_items_atualizados_no_estoque(int CodOrder, int CodFecha)
    {
        m_status.Selecionar_items_atualizados_no_estoque(CodOrder, CodFecha);
    }
    void Verificar_se_correto_Seqhistrefund(int CodOrder, int CodFecha)
    {
        m_refunds.Verificar_se_correto_Seqhistrefund(CodOrder, CodFecha);
    }
    void Refundar(int CodOrder, int SeqReg, int SeqHistRefund) { m_refunds.Refundar(CodOrder, SeqReg, SeqHistRefund); }
    bool Possivel_Refundar(int CodOrder, int SeqReg, int SeqHistRefund)
    {
        return m_refunds.Possivel_Refundar(CodOrder, SeqReg, SeqHistRefund);
    }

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
    // True for a call that registers a computer (the computers' fetch and apply, their key) on a
    // connection nobody has signed in on, while the database holds no live administrator.
    bool registersComputerBeforeAnyAdministrator(const QString& method, const QList<tk::remoting::Variant>& args);
    // The stored row a modify or delete will be written to, by the provider's key; empty for an insert,
    // when no row has that key, or when the rule of the provider's changes does not look at it.
    QVariantMap storedRow(const RowChange& change);
    // Refuses what a change's rule does not allow the signed-in user.
    void requireRule(const ChangeRule& rule);
    // Lets tests and benchmarks put a signed-in user on a connection without the sign-in method.
    friend struct RdmTestAccess;
    void bindUser(int codUsu, std::optional<int> tipoUsu) { m_users.bindUser(codUsu, tipoUsu); }

    // The session first, so that everything reading it is destroyed before it.
    std::unique_ptr<tk::db::Session> m_session;
    UsersAndRights m_users;
    // Statements the connection runs again and again (the checks of every change, a filter's look at
    // its range, the keys and look-ups), prepared once.
    tk::db::StatementCache m_statements;
    ConnectionProviders m_providers;
    tk::db::Query& m_workOrderList; // dsp_Taskarions's
    Stock m_stock;
    WorkOrderStatus m_status;
    Refunds m_refunds;
    ReportSelections m_reports;
};

} // namespace tk::server
