#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

namespace tk::shell::testing {

// A certificate for 127.0.0.1 that no authority signed, made with openssl in folder.
struct SelfSignedCertificate
{
    QSslCertificate certificate;
    QSslKey key;
    QString error; // why it could not be made; empty when it was

    // A server side that presents this certificate and asks nothing of its peers.
    QSslConfiguration serverConfiguration() const;
};

SelfSignedCertificate makeSelfSignedCertificate(const QString& folder);

// Makes certificate trusted by every TLS connection of the process for its lifetime.
class ScopedTrustedCertificate
{
public:
    explicit ScopedTrustedCertificate(const QSslCertificate& certificate);
    ~ScopedTrustedCertificate();
    ScopedTrustedCertificate(const ScopedTrustedCertificate&) = delete;
    ScopedTrustedCertificate& operator=(const ScopedTrustedCertificate&) = delete;

private:
    QSslConfiguration m_original;
};

} // namespace tk::shell::testing
