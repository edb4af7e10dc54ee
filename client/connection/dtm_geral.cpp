/*
 * Builds TDtm_geral's two socket connections, wraps each in a ReconnectingAccess, and fills the
 * country list from the built-in names. DataModuleCreate then opens both connections and loads the
 * country file over that list. Only sck_taskarion has a before-connect handler, and it sets the
 * host of both connections. setSignInAgain hands one shared step to both accesses. SignInAgain
 * opens sck_taskarion before running the step and sets m_signingIn meanwhile.
 */
#include "client/connection/dtm_geral.h"

#include "client/connection/countrylist.h"
#include "client/connection/reconnectingaccess.h"
#include "client/connection/unt_lib.h"

#include "shared/interface/serverclass.h"

#include "platform/dataset/clientdataset.h"
#include "platform/remoting/socketconnection.h"
#include "platform/shell/shell.h"
#include "platform/ui/guard.h"

#include <QScopedValueRollback>

namespace tk::client {

namespace {

// Converts exactly s.size() bytes as Latin-1, so the view needs no terminator.
QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// TkSocket finds the server object by its class identifier.
std::unique_ptr<tk::remoting::SocketConnection> makeConnection(const tk::iface::ServerClass& serverClass)
{
    auto connection = std::make_unique<tk::remoting::SocketConnection>();
    connection->setServerGuid(text(serverClass.clsid));
    connection->setServerName(text(serverClass.progId));
    connection->setAddress(QStringLiteral("127.0.0.1"));
    return connection;
}

} // namespace

TDtm_geral::TDtm_geral(QObject* parent)
    : QObject(parent)
    , m_sck_taskarion(makeConnection(tk::iface::kRdm_Taskarions))
    , m_sck_Reports(makeConnection(tk::iface::kRdm_Reports))
    , m_cds_paises(std::make_unique<tk::dataset::ClientDataSet>())
{
    setObjectName(QStringLiteral("Dtm_geral"));
    // Each access holds a reference to its connection, so it is made after the connections and,
    // declared after them, destroyed before them.
    m_taskarionProviders = std::make_unique<ReconnectingAccess>(*m_sck_taskarion);
    m_reportsProviders = std::make_unique<ReconnectingAccess>(*m_sck_Reports);
    m_sck_taskarion->setBeforeConnect([this] { sck_taskarionBeforeConnect(); });
    m_cds_paises->setObjectName(QStringLiteral("cds_paises"));
    // The built-in list goes in first, so cds_paises has countries even when loading the install
    // folder's file fails.
    fillCountryList(*m_cds_paises, defaultCountryNames());
    // An exception from creation is reported by runGuarded, and the constructor still returns.
    tk::ui::runGuarded([this] { DataModuleCreate(); }, QStringLiteral("TDtm_geral.DataModuleCreate"));
}

tk::dataset::ProviderAccess& TDtm_geral::taskarionProviders() { return *m_taskarionProviders; }

tk::dataset::ProviderAccess& TDtm_geral::reportsProviders() { return *m_reportsProviders; }

void TDtm_geral::setSignInAgain(std::function<void()> step)
{
    m_signInAgain = std::move(step);
    // An empty step gives the accesses an empty function, so they skip the sign-in. Otherwise both
    // accesses call SignInAgain rather than the step directly.
    const auto signIn = m_signInAgain ? std::function<void()>([this] { SignInAgain(); }) : std::function<void()>();
    m_taskarionProviders->setSignInAgain(signIn);
    m_reportsProviders->setSignInAgain(signIn);
}

void TDtm_geral::SignInAgain()
{
    // The sign-in's own calls go on the connection just opened: none of them asks for a sign-in.
    const QScopedValueRollback<bool> signingIn(m_signingIn, true);
    // When sck_Reports was the one reopened, sck_taskarion is opened here first so the step has a
    // connection to sign in on.
    m_sck_taskarion->open(); // nothing when it is open
    m_signInAgain();
}

TDtm_geral::~TDtm_geral() = default;

void TDtm_geral::DataModuleCreate()
{
    openConnection(*m_sck_taskarion);
    openConnection(*m_sck_Reports);
    LoadCountryList();
}

void TDtm_geral::openConnection(tk::remoting::SocketConnection& connection)
{
    // Skips a connection already open, so only a failed open leads to the report and the tool.
    if (connection.isConnected())
        return;
    try {
        connection.open();
    } catch (const std::exception&) {
        ReportConnectionError();
    }
}

void TDtm_geral::sck_taskarionBeforeConnect() { SetServerHost(); }

// sck_Reports has no handler of its own: it takes the host set when sck_taskarion last connected.
void TDtm_geral::SetServerHost()
{
    // ReadHostIp is read once for each connection.
    m_sck_taskarion->setHost(ReadHostIp());
    m_sck_Reports->setHost(ReadHostIp());
}

void TDtm_geral::ReportConnectionError()
{
    // QChar(13) is a carriage return that puts the two sentences on separate lines.
    TeMessage(QStringLiteral("Error on conect to server: ") + ReadHostIp() + QChar(13)
                  + QStringLiteral("Check the server name and restart the application!"),
              tk::ui::MessageType::Warning);
    RunConnectionTool();
}

void TDtm_geral::RunConnectionTool()
{
    const QString program = ReadInstallFolder() + QStringLiteral("/TkConnection");
    // The tool starts with its own folder as its working folder.
    tk::shell::shell().startProgram({program, {}, ExtractFolderPath(program)});
}

void TDtm_geral::LoadCountryList()
{
    m_cds_paises->loadFromFile(ReadInstallFolder() + QStringLiteral("/data/country"));
}

tk::ui::MessageResult TDtm_geral::TeMessage(const QString& text, tk::ui::MessageType type,
                                            tk::ui::MessageButtons buttons)
{
    return tk::ui::showMessage(text, type, buttons);
}

void TDtm_geral::setCurrentUser(int userCode, int userType)
{
    m_currentUserCode = userCode;
    m_currentUserType = userType;
}

} // namespace tk::client
