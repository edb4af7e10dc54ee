/*
 * Makes a throwaway certificate and key by running the openssl command-line tool into files in a
 * folder, then loads them with Qt. The server configuration presents them and asks clients for no
 * certificate. ScopedTrustedCertificate adds the certificate to the CA list of the process's
 * default configuration and puts the earlier default back when it ends.
 */
#include "platform/shell/testing/selfsigned.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace tk::shell::testing {

QSslConfiguration SelfSignedCertificate::serverConfiguration() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

SelfSignedCertificate makeSelfSignedCertificate(const QString& folder)
{
    SelfSignedCertificate made;
    const QString keyPath = QDir(folder).filePath(QStringLiteral("key.pem"));
    const QString certPath = QDir(folder).filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", keyPath, "-out", certPath});
    // Waits up to 60 seconds; a timeout or a non-zero exit returns with the tool's error output
    // and Qt's error text.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        made.error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError())
            + openssl.errorString();
        return made;
    }
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (certFile.open(QIODevice::ReadOnly))
        made.certificate = QSslCertificate(&certFile, QSsl::Pem);
    if (keyFile.open(QIODevice::ReadOnly))
        made.key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    // A file that failed to open leaves its member null, which this check turns into an error.
    if (made.certificate.isNull() || made.key.isNull())
        made.error = QStringLiteral("openssl wrote no usable certificate and key");
    return made;
}

ScopedTrustedCertificate::ScopedTrustedCertificate(const QSslCertificate& certificate)
    : m_original(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration trusting = m_original;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

ScopedTrustedCertificate::~ScopedTrustedCertificate() { QSslConfiguration::setDefaultConfiguration(m_original); }

} // namespace tk::shell::testing
