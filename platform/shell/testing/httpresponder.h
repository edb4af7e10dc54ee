#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace tk::shell::testing {

// A small HTTP/1.1 server for download tests: answers GET requests by path with canned answers, over
// plain TCP or, given a configuration, TLS. Lives on the thread that creates it.
class HttpResponder : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool silent = false; // accept the request and never answer
    };

    explicit HttpResponder(std::optional<QSslConfiguration> tls = std::nullopt);
    ~HttpResponder() override;

    bool listen(const QHostAddress& address = QHostAddress::LocalHost);
    void setAnswer(const QByteArray& path, const Answer& answer);
    // The address of path on this server, reached through host (127.0.0.1 unless told).
    QUrl url(const QByteArray& path, const QString& host = QStringLiteral("127.0.0.1")) const;
    quint16 port() const;

    int connections() const { return m_connections; }
    QList<QByteArray> requestedPaths() const { return m_paths; }

private:
    void accept();
    void serve(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_connections = 0;
    QList<QByteArray> m_paths;
};

} // namespace tk::shell::testing
