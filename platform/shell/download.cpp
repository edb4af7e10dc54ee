/*
 * Downloads one URL into a file on the calling thread. Addresses other than https and loopback
 * http are refused; otherwise a local event loop runs while a Transfer writes each chunk of the
 * reply into a QSaveFile and keeps the first failure. The time-limit timer, the stop check and the
 * redirect check end the transfer through Transfer::fail, which aborts the reply and so ends the
 * loop. Afterwards, the first problem found in the transfer, in the answer or in a last read
 * cancels the save file. With no problem, the file gets fixed permissions and is committed into
 * place.
 */
#include "platform/shell/download.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <memory>

namespace tk::shell {

namespace {

bool isLoopbackHost(const QString& host)
{
    // Only the name localhost and literal loopback addresses count; other names are not resolved.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QString shown(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo); }

int portOf(const QUrl& url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

// A redirect may change the path, never where the answer comes from.
bool isSameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool stopRequested() { return QThread::currentThread()->isInterruptionRequested(); }

// One transfer: the reply's data goes straight into the save file; the first failure is kept and
// ends the transfer.
class Transfer
{
public:
    Transfer(QNetworkReply* reply, QSaveFile& file, qint64 sizeLimit)
        : m_reply(reply)
        , m_file(file)
        , m_sizeLimit(sizeLimit)
    {
    }

    void fail(const QString& why)
    {
        // Only the first reason is kept. Aborting the reply ends the wait, since the reply then
        // finishes.
        if (m_failure.isEmpty())
            m_failure = why;
        m_reply->abort();
    }

    void save()
    {
        // Data is read even after a failure, so that it does not pile up in the reply.
        const QByteArray data = m_reply->readAll();
        if (!m_failure.isEmpty())
            return;
        // The limit is checked on the running total before writing. With a limit of 1000, chunks
        // of 600 and 600 fail on the second, and the 600 already written are thrown away with the
        // save file.
        m_received += data.size();
        if (m_sizeLimit >= 0 && m_received > m_sizeLimit) {
            fail(QStringLiteral("'%1' is larger than %2 bytes").arg(shown(m_reply->url())).arg(m_sizeLimit));
            return;
        }
        // A short write counts as a failure.
        if (m_file.write(data) != data.size())
            fail(QStringLiteral("Could not write '%1': %2").arg(m_file.fileName(), m_file.errorString()));
    }

    QString failure() const { return m_failure; }

private:
    QNetworkReply* m_reply;
    QSaveFile& m_file;
    qint64 m_sizeLimit;
    qint64 m_received = 0;
    QString m_failure;
};

QString answerProblem(QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect still standing here is one that was not followed (Qt refuses some by itself).
    const QUrl redirect = QUrl::fromEncoded(reply.rawHeader("Location"));
    // The checks go in order: a 3xx with a Location that was not followed, then any status outside
    // 200 to 299 (giving, for example, "answered 404 Not Found"), then a network error. An empty
    // string means no problem.
    if (status.toInt() / 100 == 3 && !redirect.isEmpty()) {
        return QStringLiteral("'%1' sent the download to a refused address '%2'")
            .arg(shown(reply.url()), shown(reply.url().resolved(redirect)));
    }
    // Answers without an HTTP status skip to the error check.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        return QStringLiteral("'%1' answered %2 %3")
            .arg(shown(reply.url()), status.toString(),
                 reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    if (reply.error() != QNetworkReply::NoError)
        return QStringLiteral("Could not download '%1': %2").arg(shown(reply.url()), reply.errorString());
    return {};
}

} // namespace

bool isDownloadAllowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

ShellResult downloadFile(const QUrl& url, const QString& filePath, std::chrono::milliseconds timeLimit,
                         qint64 sizeLimit)
{
    // The address is checked before any folder or file is made, so a refused address leaves the
    // disk alone.
    if (!isDownloadAllowed(url)) {
        return ShellResult::failure(QStringLiteral("Refused to download '%1': only https addresses "
                                                   "are allowed")
                                        .arg(shown(url)));
    }
    if (stopRequested())
        return ShellResult::failure(QStringLiteral("Download of '%1' stopped").arg(shown(url)));
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    // QSaveFile writes to a temporary file, and only commit replaces filePath.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return ShellResult::failure(QStringLiteral("Could not write '%1': %2").arg(filePath, file.errorString()));

    QNetworkAccessManager manager;
    // The proxy is bypassed for this computer's own address.
    if (isLoopbackHost(url.host()))
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    // With this policy, each redirect waits for redirectAllowed, which the redirected handler
    // below emits only for permitted targets; at most five redirects are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // The answer always comes from the network, never from a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    // Declared after the manager, so the reply is destroyed first.
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    Transfer transfer(reply.get(), file, sizeLimit);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The message gives seconds: a time limit of 30000 ms reads as 30 seconds.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        transfer.fail(QStringLiteral("Downloading '%1' took longer than %2 seconds")
                          .arg(shown(url))
                          .arg(static_cast<double>(timeLimit.count()) / 1000.0));
    });
    // The thread that waits here may be asked to stop (the program ends): look every so often.
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &loop, [&] {
        if (stopRequested())
            transfer.fail(QStringLiteral("Download of '%1' stopped").arg(shown(url)));
    });
    stopWatch.start(std::chrono::milliseconds(50));
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        if (isDownloadAllowed(target) && isSameOrigin(url, target))
            emit reply->redirectAllowed();
        else
            transfer.fail(
                QStringLiteral("'%1' sent the download to a refused address '%2'").arg(shown(url), shown(target)));
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] { transfer.save(); });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeLimit);
    // A reply that has already finished would not emit finished again, so the loop would never be
    // quit.
    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    stopWatch.stop();

    QString failure = transfer.failure();
    if (failure.isEmpty())
        failure = answerProblem(*reply);
    // A last save picks up data that arrived after the final readyRead.
    if (failure.isEmpty())
        transfer.save();
    if (failure.isEmpty())
        failure = transfer.failure();
    if (!failure.isEmpty()) {
        // The temporary file is dropped, and filePath stays as it was.
        file.cancelWriting();
        return ShellResult::failure(failure);
    }
    // Whatever rights an older file of that name had, the download is data, never a program to run.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // commit puts the whole download in place of filePath at once.
    if (!file.commit())
        return ShellResult::failure(QStringLiteral("Could not write '%1': %2").arg(filePath, file.errorString()));
    return ShellResult::success();
}

} // namespace tk::shell
