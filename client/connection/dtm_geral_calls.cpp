// The server-call operations of TDtm_geral: each calls the method of its name on sck_taskarion.
#include "client/connection/dtm_geral.h"

#include "client/connection/servercall.h"

namespace tk::client {

template<typename Result, typename... Args>
Result TDtm_geral::call(const char* method, const Args&... args)
{
    return callServer<Result>(*m_sck_taskarion, QString::fromLatin1(method), args...);
}

int TDtm_geral::Nova_Chave(const QString& Entidade) { return call<int>("Nova_Chave", Entidade); }
QString TDtm_geral::Selecionar_nome_cliente(int CodCli) { return call<QString>("Selecionar_nome_cliente", CodCli); }
QDateTime TDtm_geral::Seleciona_DataHora_servidor() { return call<QDateTime>("Seleciona_DataHora_servidor"); }
QString TDtm_geral::Selecionar_nome_tecnico(int CodTecnico)
{
    return call<QString>("Selecionar_nome_tecnico", CodTecnico);
}
void TDtm_geral::Selecionar_Items_Taskarion(int CodOrder) { call("Selecionar_Items_Taskarion", CodOrder); }
int TDtm_geral::Nova_SeqItem(int CodOrder) { return call<int>("Nova_SeqItem", CodOrder); }
void TDtm_geral::Selecionar_Suplies(int CodOrder, int SeqItem) { call("Selecionar_Suplies", CodOrder, SeqItem); }
int TDtm_geral::Nova_SeqSuplie(int CodOrder, int SeqItem) { return call<int>("Nova_SeqSuplie", CodOrder, SeqItem); }
QString TDtm_geral::Selecionar_descricao_produto(int CodPart)
{
    return call<QString>("Selecionar_descricao_produto", CodPart);
}
void TDtm_geral::Selecionar_items_servico(int CodOrder, int SeqItem)
{
    call("Selecionar_items_servico", CodOrder, SeqItem);
}
int TDtm_geral::Nova_SeqServico(int CodOrder, int SeqItem) { return call<int>("Nova_SeqServico", CodOrder, SeqItem); }
QString TDtm_geral::Selecionar_Nome_Servico(int CodService)
{
    return call<QString>("Selecionar_Nome_Servico", CodService);
}
double TDtm_geral::Selecionar_valor_produto(int CodPart) { return call<double>("Selecionar_valor_produto", CodPart); }
bool TDtm_geral::usuario_valido(const QString& User, const QString& password)
{
    return call<bool>("usuario_valido", User, password);
}
int TDtm_geral::CodUsu(const QString& User) { return call<int>("CodUsu", User); }
QString TDtm_geral::Nome_Usuario(int CodUsu) { return call<QString>("Nome_Usuario", CodUsu); }
bool TDtm_geral::Existe_Usuario(const QString& User) { return call<bool>("Existe_Usuario", User); }
bool TDtm_geral::Existe_Usuario_alterando(const QString& User, int CodUsu)
{
    return call<bool>("Existe_Usuario_alterando", User, CodUsu);
}
void TDtm_geral::Filtrar_Ordens_entre_Datas(const QDateTime& DatIni, const QDateTime& Datfim)
{
    call("Filtrar_Ordens_entre_Datas", DatIni, Datfim);
}
void TDtm_geral::Filtrar_Ordens_pelo_status_e_Data(const QDateTime& DatIni, const QDateTime& Datfim, int CodStatus)
{
    call("Filtrar_Ordens_pelo_status_e_Data", DatIni, Datfim, CodStatus);
}
void TDtm_geral::Filtrar_Ordens_pelo_cliente(int CodCli) { call("Filtrar_Ordens_pelo_cliente", CodCli); }
bool TDtm_geral::Existe_Admin() { return call<bool>("Existe_Admin"); }
int TDtm_geral::Administrador_cadastrado_ok(const QString& Nome, const QString& User, const QString& pass)
{
    return call<int>("Administrador_cadastrado_ok", Nome, User, pass);
}
void TDtm_geral::Aumentar_estoque(double Quantidade, int CodPart) { call("Aumentar_estoque", Quantidade, CodPart); }
void TDtm_geral::Diminuir_estoque(double Quantidade, int CodPart) { call("Diminuir_estoque", Quantidade, CodPart); }
void TDtm_geral::Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri,
                                          int CodUsu)
{
    call("Registrar_historico_part", CodPart, Quantidade, tipomov, descri, CodUsu);
}
bool TDtm_geral::Computador_existe_na_lista_computadores(const QString& Computador)
{
    return call<bool>("Computador_existe_na_lista_computadores", Computador);
}
void TDtm_geral::Filtrar_Ordens_pelo_status(int CodStatus) { call("Filtrar_Ordens_pelo_status", CodStatus); }
void TDtm_geral::Ativar_empresa_selecionada(int CodEmp) { call("Ativar_empresa_selecionada", CodEmp); }
bool TDtm_geral::Acesso_Ok(int TipoUsu, const QString& Campo) { return call<bool>("Acesso_Ok", TipoUsu, Campo); }
int TDtm_geral::Tipo_Usu(int CodUsu) { return call<int>("Tipo_Usu", CodUsu); }
void TDtm_geral::Filtrar_Ordens_entre_numeros(int OrdemIni, int OrdemFim)
{
    call("Filtrar_Ordens_entre_numeros", OrdemIni, OrdemFim);
}
// Aberto goes by value; the wire carries values and references alike.
void TDtm_geral::Registra_Status_Taskarion(int CodOrder, bool Aberto, int CodUsu)
{
    call("Registra_Status_Taskarion", CodOrder, Aberto, CodUsu);
}
bool TDtm_geral::Status_atual_Taskarion_aberto(int CodOrder, int CodUsu)
{
    return call<bool>("Status_atual_Taskarion_aberto", CodOrder, CodUsu);
}
void TDtm_geral::Selecionar_taskarionstatus(int CodOrder) { call("Selecionar_taskarionstatus", CodOrder); }
void TDtm_geral::Selecionar_items_atualizados_no_estoque(int CodOrder, int CodFecha)
{
    call("Selecionar_items_atualizados_no_estoque", CodOrder, CodFecha);
}
void TDtm_geral::Refundar(int CodOrder, int SeqReg, int SeqHistRefund)
{
    call("Refundar", CodOrder, SeqReg, SeqHistRefund);
}
bool TDtm_geral::Possivel_Refundar(int CodOrder, int SeqReg, int SeqHistRefund)
{
    return call<bool>("Possivel_Refundar", CodOrder, SeqReg, SeqHistRefund);
}
void TDtm_geral::Verificar_se_correto_Seqhistrefund(int CodOrder, int CodFecha)
{
    call("Verificar_se_correto_Seqhistrefund", CodOrder, CodFecha);
}
int TDtm_geral::Nova_Chave_MailBox(int CodUsu) { return call<int>("Nova_Chave_MailBox", CodUsu); }

} // namespace tk::client
