/*
 * Binds the Rdm_Taskarions interface's methods to their member functions in one table built on
 * first use, and routes each incoming call. invoke lets provider calls through once the caller is
 * signed in. For every other call it checks sign-in unless the method is on a short open list,
 * then checks the method's right, then runs the method in the transaction mode its table row
 * gives. A connection with nobody signed in that is registering its computer before any
 * administrator exists is bound with bindUser(0, 0) for that one call only.
 */
#include "server/rdm/interfaces.h"
#include "server/rdm/rdm_taskarions.h"

#include <QScopeGuard>
#include <QSet>

namespace tk::server {

using tk::remoting::Variant;

const tk::remoting::MethodTable<TRdm_Taskarions>& TRdm_Taskarions::methodTable()
{
    using R = TRdm_Taskarions;
    // A function-local static, initialised once even under concurrent first calls and shared by
    // every connection.
    static const auto table = [] {
        tk::remoting::MethodTable<R> t(describeInterface(tk::iface::kRdm_Taskarions));
        // Each bind pairs a wire name with a member function and returns the table, so the calls
        // chain.
        t.bind("Nova_Chave", &R::Nova_Chave)
            .bind("Nova_SeqItem", &R::Nova_SeqItem)
            .bind("Nova_SeqSuplie", &R::Nova_SeqSuplie)
            .bind("Nova_SeqServico", &R::Nova_SeqServico)
            .bind("Nova_Chave_MailBox", &R::Nova_Chave_MailBox)
            .bind("Selecionar_Items_Taskarion", &R::Selecionar_Items_Taskarion)
            .bind("Selecionar_Suplies", &R::Selecionar_Suplies)
            .bind("Selecionar_items_servico", &R::Selecionar_items_servico)
            .bind("Selecionar_rel_Taskarion", &R::Selecionar_rel_Taskarion)
            .bind("Filtrar_Ordens_entre_Datas", &R::Filtrar_Ordens_entre_Datas)
            .bind("Filtrar_Ordens_pelo_status_e_Data", &R::Filtrar_Ordens_pelo_status_e_Data)
            .bind("Filtrar_Ordens_pelo_cliente", &R::Filtrar_Ordens_pelo_cliente)
            .bind("Filtrar_Ordens_pelo_status", &R::Filtrar_Ordens_pelo_status)
            .bind("Filtrar_Ordens_entre_numeros", &R::Filtrar_Ordens_entre_numeros)
            .bind("Imprimir_ordens_todas", &R::Imprimir_ordens_todas)
            .bind("Imprimir_ordens_entre_Datas", &R::Imprimir_ordens_entre_Datas)
            .bind("Imprimir_ordens_por_status", &R::Imprimir_ordens_por_status)
            .bind("Impimir_mov_entre_Datas", &R::Impimir_mov_entre_Datas)
            .bind("Aumentar_estoque", &R::Aumentar_estoque)
            .bind("Diminuir_estoque", &R::Diminuir_estoque)
            .bind("Saldo_Atual", &R::Saldo_Atual)
            .bind("Registrar_historico_part", &R::Registrar_historico_part)
            .bind("Atualizar_Estoque", &R::Atualizar_Estoque)
            .bind("Registra_Status_Taskarion", &R::Registra_Status_Taskarion)
            .bind("Status_atual_Taskarion_aberto", &R::Status_atual_Taskarion_aberto)
            .bind("Chave_KeyHistClose", &R::Chave_KeyHistClose)
            .bind("Selecionar_taskarionstatus", &R::Selecionar_taskarionstatus)
            .bind("Selecionar_items_atualizados_no_estoque", &R::Selecionar_items_atualizados_no_estoque)
            .bind("Verificar_se_correto_Seqhistrefund", &R::Verificar_se_correto_Seqhistrefund)
            .bind("Refundar", &R::Refundar)
            .bind("Possivel_Refundar", &R::Possivel_Refundar)
            .bind("Selecionar_nome_cliente", &R::Selecionar_nome_cliente)
            .bind("Seleciona_DataHora_servidor", &R::Seleciona_DataHora_servidor)
            .bind("Selecionar_nome_tecnico", &R::Selecionar_nome_tecnico)
            .bind("Selecionar_descricao_produto", &R::Selecionar_descricao_produto)
            .bind("Selecionar_Nome_Servico", &R::Selecionar_Nome_Servico)
            .bind("Selecionar_valor_produto", &R::Selecionar_valor_produto)
            .bind("usuario_valido", &R::usuario_valido)
            .bind("CodUsu", &R::CodUsu)
            .bind("Nome_Usuario", &R::Nome_Usuario)
            .bind("Existe_Usuario", &R::Existe_Usuario)
            .bind("Existe_Usuario_alterando", &R::Existe_Usuario_alterando)
            .bind("Existe_Admin", &R::Existe_Admin)
            .bind("Administrador_cadastrado_ok", &R::Administrador_cadastrado_ok)
            .bind("Computador_existe_na_lista_computadores", &R::Computador_existe_na_lista_computadores)
            .bind("Ativar_empresa_selecionada", &R::Ativar_empresa_selecionada)
            .bind("Acesso_Ok", &R::Acesso_Ok)
            .bind("Tipo_Usu", &R::Tipo_Usu);
        return t;
    }();
    return table;
}

namespace {

// The calls of the sign-in and first-administrator dialogs, which a connection makes before anyone
// has signed in on it, and the questions of rights and server time, which carry no stored records.
// Every other call reads or writes data and needs a signed-in user.
bool openBeforeSignIn(const QString& method)
{
    // Stored lower-cased and looked up lower-cased, so "EXISTE_ADMIN" and "existe_admin" are both
    // open.
    static const QSet<QString> open = [] {
        QSet<QString> names;
        // Names are written here in their interface spelling and lower-cased once, when the set is
        // built.
        for (const char* n : {"usuario_valido", "Existe_Admin", "Existe_Usuario", "Administrador_cadastrado_ok",
                              "Computador_existe_na_lista_computadores", "CodUsu", "Tipo_Usu", "Acesso_Ok",
                              "Seleciona_DataHora_servidor"})
            names.insert(QString::fromLatin1(n).toLower());
        return names;
    }();
    // Any name not in the set, including an unknown one, falls to requireSignedIn in invoke.
    return open.contains(method.toLower());
}

} // namespace

Variant TRdm_Taskarions::invoke(const QString& method, const QList<Variant>& args)
{
    m_users.startCall();
    // The first-administrator run registers its computer before it creates the administrator, so
    // that a run that fails half way leaves nothing it could not do again. For that registration alone
    // its connection works as the administrator type, which opens nothing the creation of the
    // administrator would not.
    std::optional<SignedInUser> nobody;
    // The previous state is saved before bindUser replaces it, so the guard below can put it back.
    if (registersComputerBeforeAnyAdministrator(method, args)) {
        nobody = m_users.signedIn();
        m_users.bindUser(0, 0);
    }
    // Runs on every way out of invoke, including a thrown exception, so the borrowed identity
    // never outlives this one call.
    const auto restore = qScopeGuard([this, &nobody] {
        if (nobody)
            m_users.restore(*nobody);
    });
    // Provider calls are checked first, so a name they handle never reaches the method table. They
    // always need a signed-in user, whatever openBeforeSignIn says. Reading dsp_Taskarions also
    // needs C_1, but applying updates to it does not.
    if (providerCalls() && providerCalls()->handles(method)) {
        requireSignedIn();
        // The work-order list is the main window's, which only users with its right may see.
        if (!args.isEmpty() && args.first().toString().compare(u"dsp_Taskarions", Qt::CaseInsensitive) == 0
            && method.compare(u"AS_ApplyUpdates", Qt::CaseInsensitive) != 0)
            requireRight(QStringLiteral("C_1"));
        return providerCalls()->invoke(method, args);
    }
    // The sign-in check comes before the right check.
    if (!openBeforeSignIn(method))
        requireSignedIn();
    if (const QString right = requiredRight(tk::iface::kRdm_Taskarions, method); !right.isEmpty())
        requireRight(right);
    // The table call runs inside runMethod under the mode the interface gives the method, so
    // whether it holds the write lock is decided here, before the method starts.
    return runMethod([&] { return methodTable().invoke(*this, method, args); },
                     transactionMode(tk::iface::kRdm_Taskarions, method));
}

} // namespace tk::server
