// The server-call operations of TDtm_geral: each calls the method of its name on sck_taskarion; the
// sign-in signs sck_Reports in as well. A call on a connection that was lost opens it again, and the
// user signs in again before the call goes out, as before a dataset's fetch: a form open while the
// server restarted saves to the new connection.
#include "client/connection/dtm_geral.h"

#include "client/connection/reconnectingaccess.h"
#include "client/connection/servercall.h"

#include "platform/remoting/remoteerror.h"

namespace tk::client {

namespace {

// Fixes the interface to kRdm_Taskarions, so each operation names only the method, as a string
// literal template argument, and the result type. Result defaults to void for methods whose result
// is not used.
template<MethodName Name, typename Result = void, typename... Args>
Result call(tk::remoting::SocketConnection& connection, const Args&... args)
{
    return callMethod<tk::iface::kRdm_Taskarions, Name, Result>(connection, args...);
}

} // namespace

tk::remoting::SocketConnection& TDtm_geral::taskarion()
{
    // With no sign-in step set, the connection is returned as it is. While SignInAgain runs,
    // m_signingIn skips the reconnect, so the sign-in's own calls never start another sign-in.
    // Otherwise the same access the datasets use reopens the connection and signs in. If that
    // sign-in fails, the access closes the connection and the exception reaches this caller.
    if (m_signInAgain && !m_signingIn)
        m_taskarionProviders->reconnect();
    return *m_sck_taskarion;
}

// taskarion() is evaluated before the call, so any reopening and sign-in happen before the
// arguments go out.
int TDtm_geral::Nova_Chave(const QString& Entidade) { return call<"Nova_Chave", int>(taskarion(), Entidade); }
QString TDtm_geral::Selecionar_nome_cliente(int CodCli)
{
    return call<"Selecionar_nome_cliente", QString>(taskarion(), CodCli);
}
QDateTime TDtm_geral::Seleciona_DataHora_servidor()
{
    return call<"Seleciona_DataHora_servidor", QDateTime>(taskarion());
}
QString TDtm_geral::Selecionar_nome_tecnico(int CodTecnico)
{
    return call<"Selecionar_nome_tecnico", QString>(taskarion(), CodTecnico);
}
void TDtm_geral::Selecionar_Items_Taskarion(int CodOrder) { call<"Selecionar_Items_Taskarion">(taskarion(), CodOrder); }
int TDtm_geral::Nova_SeqItem(int CodOrder) { return call<"Nova_SeqItem", int>(taskarion(), CodOrder); }
void TDtm_geral::Selecionar_Suplies(int CodOrder, int SeqItem)
{
    call<"Selecionar_Suplies">(taskarion(), CodOrder, SeqItem);
}
int TDtm_geral::Nova_SeqSuplie(int CodOrder, int SeqItem)
{
    return call<"Nova_SeqSuplie", int>(taskarion(), CodOrder, SeqItem);
}
QString TDtm_geral::Selecionar_descricao_produto(int CodPart)
{
    return call<"Selecionar_descricao_produto", QString>(taskarion(), CodPart);
}
void TDtm_geral::Selecionar_items_servico(int CodOrder, int SeqItem)
{
    call<"Selecionar_items_servico">(taskarion(), CodOrder, SeqItem);
}
int TDtm_geral::Nova_SeqServico(int CodOrder, int SeqItem)
{
    return call<"Nova_SeqServico", int>(taskarion(), CodOrder, SeqItem);
}
QString TDtm_geral::Selecionar_Nome_Servico(int CodService)
{
    return call<"Selecionar_Nome_Servico", QString>(taskarion(), CodService);
}
double TDtm_geral::Selecionar_valor_produto(int CodPart)
{
    return call<"Selecionar_valor_produto", double>(taskarion(), CodPart);
}
bool TDtm_geral::usuario_valido(const QString& User, const QString& password)
{
    const bool valid = call<"usuario_valido", bool>(taskarion(), User, password);
    // Only a valid user is signed in on reports as well. A false result leaves sck_Reports
    // untouched.
    if (valid)
        SignInReports(User, password);
    return valid;
}
int TDtm_geral::CodUsu(const QString& User) { return call<"CodUsu", int>(taskarion(), User); }
QString TDtm_geral::Nome_Usuario(int CodUsu) { return call<"Nome_Usuario", QString>(taskarion(), CodUsu); }
bool TDtm_geral::Existe_Usuario(const QString& User) { return call<"Existe_Usuario", bool>(taskarion(), User); }
bool TDtm_geral::Existe_Usuario_alterando(const QString& User, int CodUsu)
{
    return call<"Existe_Usuario_alterando", bool>(taskarion(), User, CodUsu);
}
void TDtm_geral::Filtrar_Ordens_entre_Datas(const QDateTime& DatIni, const QDateTime& Datfim)
{
    call<"Filtrar_Ordens_entre_Datas">(taskarion(), DatIni, Datfim);
}
void TDtm_geral::Filtrar_Ordens_pelo_status_e_Data(const QDateTime& DatIni, const QDateTime& Datfim, int CodStatus)
{
    call<"Filtrar_Ordens_pelo_status_e_Data">(taskarion(), DatIni, Datfim, CodStatus);
}
void TDtm_geral::Filtrar_Ordens_pelo_cliente(int CodCli) { call<"Filtrar_Ordens_pelo_cliente">(taskarion(), CodCli); }
// No arguments: only the method name goes out.
bool TDtm_geral::Existe_Admin() { return call<"Existe_Admin", bool>(taskarion()); }
int TDtm_geral::Administrador_cadastrado_ok(const QString& Nome, const QString& User, const QString& pass)
{
    const int result = call<"Administrador_cadastrado_ok", int>(taskarion(), Nome, User, pass);
    // Reports is signed in with User and pass whatever int the server returned, and that int is
    // passed back unchanged.
    SignInReports(User, pass);
    return result;
}

// The reports connection hands out clients only to a user signed in on it, as the one signed in on the
// main connection. A reports connection that is not open, or turns out lost, signs in when a dataset
// opens it again.
void TDtm_geral::SignInReports(const QString& User, const QString& password)
{
    // A closed reports connection returns without a call and without an error.
    if (!m_sck_Reports->isConnected())
        return;
    try {
        // Goes straight on m_sck_Reports rather than through its access, so no reconnect or
        // sign-in step runs here. The bool result is not used.
        callMethod<tk::iface::kRdm_Reports, "usuario_valido", bool>(*m_sck_Reports, User, password);
    } catch (const tk::remoting::RemoteError&) {
        // A RemoteError that leaves the connection open is rethrown to the sign-in's caller. One
        // that leaves it closed is swallowed, and the reopen signs in later.
        if (m_sck_Reports->isConnected())
            throw;
    }
}
void TDtm_geral::Aumentar_estoque(double Quantidade, int CodPart)
{
    call<"Aumentar_estoque">(taskarion(), Quantidade, CodPart);
}
void TDtm_geral::Diminuir_estoque(double Quantidade, int CodPart)
{
    call<"Diminuir_estoque">(taskarion(), Quantidade, CodPart);
}
void TDtm_geral::Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri,
                                          int CodUsu)
{
    call<"Registrar_historico_part">(taskarion(), CodPart, Quantidade, tipomov, descri, CodUsu);
}
bool TDtm_geral::Computador_existe_na_lista_computadores(const QString& Computador)
{
    return call<"Computador_existe_na_lista_computadores", bool>(taskarion(), Computador);
}
void TDtm_geral::Filtrar_Ordens_pelo_status(int CodStatus)
{
    call<"Filtrar_Ordens_pelo_status">(taskarion(), CodStatus);
}
void TDtm_geral::Ativar_empresa_selecionada(int CodEmp) { call<"Ativar_empresa_selecionada">(taskarion(), CodEmp); }
bool TDtm_geral::Acesso_Ok(int TipoUsu, const QString& Campo)
{
    return call<"Acesso_Ok", bool>(taskarion(), TipoUsu, Campo);
}
// The user type returned here is the one setCurrentUser takes with the user code.
int TDtm_geral::Tipo_Usu(int CodUsu) { return call<"Tipo_Usu", int>(taskarion(), CodUsu); }
void TDtm_geral::Filtrar_Ordens_entre_numeros(int OrdemIni, int OrdemFim)
{
    call<"Filtrar_Ordens_entre_numeros">(taskarion(), OrdemIni, OrdemFim);
}
// Aberto goes by value; the wire carries values and references alike.
void TDtm_geral::Registra_Status_Taskarion(int CodOrder, bool Aberto, int CodUsu)
{
    call<"Registra_Status_Taskarion">(taskarion(), CodOrder, Aberto, CodUsu);
}
bool TDtm_geral::Status_atual_Taskarion_aberto(int CodOrder, int CodUsu)
{
    return call<"Status_atual_Taskarion_aberto", bool>(taskarion(), CodOrder, CodUsu);
}
void TDtm_geral::Selecionar_taskarionstatus(int CodOrder) { call<"Selecionar_taskarionstatus">(taskarion(), CodOrder); }
void TDtm_geral::Selecionar_items_atualizados_no_estoque(int CodOrder, int CodFecha)
{
    call<"Selecionar_items_atualizados_no_estoque">(taskarion(), CodOrder, CodFecha);
}
void TDtm_geral::Refundar(int CodOrder, int SeqReg, int SeqHistRefund)
{
    call<"Refundar">(taskarion(), CodOrder, SeqReg, SeqHistRefund);
}
bool TDtm_geral::Possivel_Refundar(int CodOrder, int SeqReg, int SeqHistRefund)
{
    return call<"Possivel_Refundar", bool>(taskarion(), CodOrder, SeqReg, SeqHistRefund);
}
void TDtm_geral::Verificar_se_correto_Seqhistrefund(int CodOrder, int CodFecha)
{
    call<"Verificar_se_correto_Seqhistrefund">(taskarion(), CodOrder, CodFecha);
}
// Keyed by the user code. The server's int comes back as it is.
int TDtm_geral::Nova_Chave_MailBox(int CodUsu) { return call<"Nova_Chave_MailBox", int>(taskarion(), CodUsu); }

} // namespace tk::client
