/*
 * Serves canned HTTP answers on the thread that owns the responder. accept takes each pending
 * connection, counts it, parents the socket to the responder and serves what already arrived;
 * later readyRead signals call serve again. serve gathers bytes per socket until the blank line
 * that ends the headers, records the path, looks up the answer (404 when none) and writes one
 * response with Connection: close. A request body is ignored.
 */
#include "platform/shell/testing/httpresponder.h"

#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

namespace tk::shell::testing {

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

HttpResponder::HttpResponder(std::optional<QSslConfiguration> tls)
    : m_tls(tls.has_value())
{
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // For the TLS server this signal comes only after the handshake, so a client that rejects the
    // certificate never reaches accept or the path list.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &HttpResponder::accept);
}

HttpResponder::~HttpResponder() = default;

bool HttpResponder::listen(const QHostAddress& address) { return m_server->listen(address); }

void HttpResponder::setAnswer(const QByteArray& path, const Answer& answer) { m_answers.insert(path, answer); }

quint16 HttpResponder::port() const { return m_server->serverPort(); }

QUrl HttpResponder::url(const QByteArray& path, const QString& host) const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port());
    url.setPath(QString::fromLatin1(path));
    return url;
}

void HttpResponder::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        serve(socket);
    }
}

void HttpResponder::serve(QTcpSocket* socket)
{
    // operator[] creates an empty buffer on a socket's first read; it is removed once the headers
    // are complete, so a later read on the same socket starts fresh.
    QByteArray& request = m_pending[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n"))
        return;
    // The second word of the request line: "GET /siteconfig.ini HTTP/1.1" gives "/siteconfig.ini",
    // and a line with no space gives an empty path.
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray path = requestLine.value(1);
    m_pending.remove(socket);
    m_paths.append(path);

    const Answer answer = m_answers.value(path, Answer{404, "no such document", {}, false});
    // A silent answer leaves the socket open and unanswered, so the client runs into its own time
    // limit.
    if (answer.silent)
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status)
        + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : answer.headers)
        response += name + ": " + value + "\r\n";
    response += "\r\n" + answer.body;
    socket->write(response);
    socket->disconnectFromHost();
}

} // namespace tk::shell::testing
