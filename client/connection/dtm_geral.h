#pragma once

#include "platform/ui/messagebox.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace tk::remoting {
class SocketConnection;
class Variant;
} // namespace tk::remoting
namespace tk::dataset {
class ClientDataSet;
class ProviderAccess;
} // namespace tk::dataset

namespace tk::client {

class ReconnectingAccess;

// The client's central data module, created before every other: the two server connections, the
// country list, the themed message box, the current user, and one operation per server method the
// client calls, named after the method. Creating it opens both connections (a connection that fails
// is reported and the connection tool started, once per connection) and loads the country list; an
// error there is reported as any escaped exception is, and creation goes on.
//
// The server-call operations catch nothing: a server error reaches the caller as a RemoteError with
// the server's text, and a call on a connection that is not open fails at once.
class TDtm_geral : public QObject
{
    Q_OBJECT
public:
    explicit TDtm_geral(QObject* parent = nullptr);
    ~TDtm_geral() override;

    tk::remoting::SocketConnection& sck_taskarion() { return *m_sck_taskarion; }
    tk::remoting::SocketConnection& sck_Reports() { return *m_sck_Reports; }
    // Where the client datasets reach the providers of each connection.
    tk::dataset::ProviderAccess& taskarionProviders();
    tk::dataset::ProviderAccess& reportsProviders();
    // What a connection lost and opened again (by a dataset, a change batch or a server call) does
    // before anything goes on it: the server object it reaches has nobody signed in. The step signs in on
    // sck_taskarion, and sck_Reports with it, so sck_taskarion is opened again first when the connection that asked was
    // sck_Reports.
    void setSignInAgain(std::function<void()> step);

    // Countries (Nome, Code): the install folder's data/country, else the built-in list.
    tk::dataset::ClientDataSet& cds_paises() { return *m_cds_paises; }

    // The themed box of every client message; returns the button pressed.
    tk::ui::MessageResult TeMessage(const QString& text, tk::ui::MessageType type,
                                    tk::ui::MessageButtons buttons = tk::ui::MessageButtons::Ok);

    // Starts TkConnection from the install folder; a missing tool gives no message.
    void RunConnectionTool();

    // The signed-in user; 0 and 0 until a sign-in sets them. A connection lost and opened again is
    // signed in again, by the same user or another one.
    int CurrentUserCode() const { return m_currentUserCode; }
    int CurrentUserType() const { return m_currentUserType; }
    void setCurrentUser(int userCode, int userType);

    // --- server methods of sck_taskarion
    int Nova_Chave(const QString& Entidade);
    QString Selecionar_nome_cliente(int CodCli);
    QDateTime Seleciona_DataHora_servidor();
    QString Selecionar_nome_tecnico(int CodTecnico);
    void Selecionar_Items_Taskarion(int CodOrder);
    int Nova_SeqItem(int CodOrder);
    void Selecionar_Suplies(int CodOrder, int SeqItem);
    int Nova_SeqSuplie(int CodOrder, int SeqItem);
    QString Selecionar_descricao_produto(int CodPart);
    void Selecionar_items_servico(int CodOrder, int SeqItem);
    int Nova_SeqServico(int CodOrder, int SeqItem);
    QString Selecionar_Nome_Servico(int CodService);
    double Selecionar_valor_produto(int CodPart);
    bool usuario_valido(const QString& User, const QString& password);
    int CodUsu(const QString& User);
    QString Nome_Usuario(int CodUsu);
    bool Existe_Usuario(const QString& User);
    bool Existe_Usuario_alterando(const QString& User, int CodUsu);
    // Dates are wall-clock values (see platform/values/valuetext.h) and keep their milliseconds.
    void Filtrar_Ordens_entre_Datas(const QDateTime& DatIni, const QDateTime& Datfim);
    void Filtrar_Ordens_pelo_status_e_Data(const QDateTime& DatIni, const QDateTime& Datfim, int CodStatus);
    void Filtrar_Ordens_pelo_cliente(int CodCli);
    bool Existe_Admin();
    int Administrador_cadastrado_ok(const QString& Nome, const QString& User, const QString& pass);
    void Aumentar_estoque(double Quantidade, int CodPart);
    void Diminuir_estoque(double Quantidade, int CodPart);
    void Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri, int CodUsu);
    bool Computador_existe_na_lista_computadores(const QString& Computador);
    void Filtrar_Ordens_pelo_status(int CodStatus);
    void Ativar_empresa_selecionada(int CodEmp);
    bool Acesso_Ok(int TipoUsu, const QString& Campo);
    int Tipo_Usu(int CodUsu);
    void Filtrar_Ordens_entre_numeros(int OrdemIni, int OrdemFim);
    void Registra_Status_Taskarion(int CodOrder, bool Aberto, int CodUsu);
    bool Status_atual_Taskarion_aberto(int CodOrder, int CodUsu);
    void Selecionar_taskarionstatus(int CodOrder);
    void Selecionar_items_atualizados_no_estoque(int CodOrder, int CodFecha);
    void Refundar(int CodOrder, int SeqReg, int SeqHistRefund);
    bool Possivel_Refundar(int CodOrder, int SeqReg, int SeqHistRefund);
    void Verificar_se_correto_Seqhistrefund(int CodOrder, int CodFecha);
    int Nova_Chave_MailBox(int CodUsu);

private:
    void DataModuleCreate();
    void sck_taskarionBeforeConnect();
    void SetServerHost();
    void ReportConnectionError();
    void LoadCountryList();
    void openConnection(tk::remoting::SocketConnection& connection);
    void SignInReports(const QString& User, const QString& password);
    void SignInAgain();
    // sck_taskarion for a server call: opened again, and signed in again, when it was lost.
    tk::remoting::SocketConnection& taskarion();

    std::unique_ptr<tk::remoting::SocketConnection> m_sck_taskarion;
    std::unique_ptr<tk::remoting::SocketConnection> m_sck_Reports;
    std::unique_ptr<ReconnectingAccess> m_taskarionProviders;
    std::unique_ptr<ReconnectingAccess> m_reportsProviders;
    std::unique_ptr<tk::dataset::ClientDataSet> m_cds_paises;
    int m_currentUserCode = 0;
    int m_currentUserType = 0;
    std::function<void()> m_signInAgain;
    bool m_signingIn = false;
};

} // namespace tk::client
