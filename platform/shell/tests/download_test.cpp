/*
 * Tests downloadFile and isDownloadAllowed against a local HttpResponder. The fixture's canned
 * paths cover a good answer, error codes, redirects to allowed and refused addresses, a silent
 * server and an answer one byte over the size limit. Checks look at the saved bytes, file modes,
 * what is left in the temporary folder and which paths the responder saw. The TLS cases generate a
 * certificate with openssl and are skipped without a TLS backend.
 */
#include "platform/shell/download.h"
#include "platform/shell/testing/httpresponder.h"
#include "platform/shell/testing/selfsigned.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;
using namespace tk::shell;
using namespace tk::shell::testing;

namespace {

// /large is built one byte bigger than this and /exact exactly this size.
constexpr qint64 kSizeLimit = 4096;
const QByteArray kSettings = "[Taskarion]\r\nwsc=1.0.13.0\r\nurl=https://example.com/download\r\n";

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Permission bits only (st_mode & 07777), or -1 when stat fails, so the result compares directly
// with an octal literal such as 0644.
int modeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// An address of this machine that is not loopback, so that a connection to it would reach the
// responder; a documentation address (never answered) where the machine has none.
QString nonLoopbackAddress()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QStringLiteral("192.0.2.1");
}

class DownloadTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    QString target = temp.filePath("siteconfig.ini");
    HttpResponder responder;

    void SetUp() override
    {
        // AnyIPv4 makes the responder accept on the non-loopback address too, so the
        // refused-address tests show that downloadFile never connected, not that nothing was
        // listening.
        ASSERT_TRUE(responder.listen(QHostAddress::AnyIPv4));
        responder.setAnswer("/siteconfig.ini", {200, kSettings, {}, false});
        responder.setAnswer("/broken", {500, "failure page", {}, false});
        responder.setAnswer("/moved", {302, "", {{"Location", "/siteconfig.ini"}}, false});
        responder.setAnswer("/to-ftp", {302, "", {{"Location", "ftp://127.0.0.1/siteconfig.ini"}}, false});
        // The same responder reached through a non-loopback address over plain http, which the
        // download must refuse.
        const QByteArray remote = "http://" + nonLoopbackAddress().toLatin1() + ":"
            + QByteArray::number(responder.port()) + "/siteconfig.ini";
        responder.setAnswer("/to-remote-http", {302, "", {{"Location", remote}}, false});
        responder.setAnswer("/silent", {200, "", {}, true});
        const QByteArray otherHost = "http://localhost:" + QByteArray::number(responder.port()) + "/siteconfig.ini";
        responder.setAnswer("/to-other-host", {302, "", {{"Location", otherHost}}, false});
        responder.setAnswer("/large", {200, QByteArray(kSizeLimit + 1, 'x'), {}, false});
    }

    QStringList folderEntries() const
    {
        // Hidden entries are listed too, so a temporary file left by the download would show up.
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(DownloadTest, AnswerIsSavedWithoutExecuteRights)
{
    const ShellResult result = downloadFile(responder.url("/siteconfig.ini"), target, 10s);
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(contentOf(target), kSettings);
    EXPECT_EQ(modeOf(target), 0644);
    EXPECT_EQ(folderEntries(), QStringList{"siteconfig.ini"});
}

TEST_F(DownloadTest, ExecutableFileOfTheSameNameLosesItsExecuteRights)
{
    const QString program = temp.filePath("taskarion.exe");
    QFile old(program);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old program");
    old.close();
    ASSERT_TRUE(QFile::setPermissions(
        program, QFile::permissions(program) | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));

    ASSERT_TRUE(downloadFile(responder.url("/siteconfig.ini"), program, 10s));
    EXPECT_EQ(contentOf(program), kSettings);
    // Only the execute bits are checked: a download replacing an executable file must not keep
    // them.
    EXPECT_EQ(modeOf(program) & 0111, 0);
}

struct FailureCase
{
    const char* label;
    const char* path;
    const char* says;
};

// Lets gtest print the label instead of the struct's bytes in failure messages.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class DownloadFailure : public DownloadTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(DownloadFailure, FailsAndLeavesNoFile)
{
    // Two seconds bounds the silent case, and the 4096-byte limit makes /large fail; the error
    // must contain the case's says text.
    const ShellResult result = downloadFile(responder.url(GetParam().path), target, 2s, kSizeLimit);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(GetParam().says)) << result.error.toStdString();
    EXPECT_EQ(folderEntries(), QStringList{});
    // Not a single step further than the first answer.
    EXPECT_EQ(responder.requestedPaths(), QList<QByteArray>{GetParam().path});
}

TEST_P(DownloadFailure, FailureKeepsThePreviousCopy)
{
    QFile previous(target);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous copy");
    previous.close();

    EXPECT_FALSE(downloadFile(responder.url(GetParam().path), target, 2s, kSizeLimit));
    EXPECT_EQ(contentOf(target), "previous copy");
    EXPECT_EQ(folderEntries(), QStringList{"siteconfig.ini"});
}

// The last argument names each instance after its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFailure,
    ::testing::Values(FailureCase{"NotFound", "/missing", "404"}, FailureCase{"ServerError", "/broken", "500"},
                      FailureCase{"RedirectToOtherScheme", "/to-ftp", "refused address"},
                      FailureCase{"RedirectToRemotePlainHttp", "/to-remote-http", "refused address"},
                      FailureCase{"RedirectToAnotherHost", "/to-other-host", "refused address"},
                      FailureCase{"LargerThanTheSizeLimit", "/large", "larger than 4096 bytes"},
                      FailureCase{"NoAnswerWithinTheTimeLimit", "/silent", "longer than"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DownloadTest, RedirectWithinTheAllowedAddressesIsFollowed)
{
    ASSERT_TRUE(downloadFile(responder.url("/moved"), target, 10s));
    EXPECT_EQ(contentOf(target), kSettings);
    // Both paths in this order show the redirect was followed on the same host.
    EXPECT_EQ(responder.requestedPaths(), (QList<QByteArray>{"/moved", "/siteconfig.ini"}));
}

TEST_F(DownloadTest, RefusedAddressIsNeverContacted)
{
    const QString port = QString::number(responder.port());
    // One address per refusal rule: plain http to a non-loopback host, a non-http scheme and a
    // local file.
    const QStringList refused{
        "http://" + nonLoopbackAddress() + ":" + port + "/siteconfig.ini",
        "ftp://127.0.0.1:" + port + "/siteconfig.ini",
        "file://" + temp.filePath("other.ini"),
    };
    for (const QString& address : refused) {
        SCOPED_TRACE(address.toStdString());
        const ShellResult result = downloadFile(QUrl(address), target, 2s);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.error.startsWith("Refused")) << result.error.toStdString();
    }
    // Zero connections shows each address was refused before any request, although the responder
    // listens on the non-loopback address.
    EXPECT_EQ(responder.connections(), 0);
    EXPECT_EQ(folderEntries(), QStringList{});
}

TEST(DownloadAddress, PlainHttpOnlyForThisComputer)
{
    const QList<std::pair<const char*, bool>> cases{
        {"https://updates.example.com/siteconfig.ini", true},
        {"https://203.0.113.5/siteconfig.ini", true},
        {"http://127.0.0.1:8080/siteconfig.ini", true},
        {"http://127.45.6.7/siteconfig.ini", true},
        {"http://[::1]:8080/siteconfig.ini", true},
        {"http://localhost/siteconfig.ini", true},
        {"http://LocalHost/siteconfig.ini", true},
        {"http://updates.example.com/siteconfig.ini", false},
        {"http://128.0.0.1/siteconfig.ini", false},
        {"http://127.0.0.1.example.com/siteconfig.ini", false},
        {"http://localhost.example.com/siteconfig.ini", false},
        {"http://10.0.0.1/siteconfig.ini", false},
        {"ftp://127.0.0.1/siteconfig.ini", false},
        {"file:///etc/passwd", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const auto& [address, allowed] : cases) {
        EXPECT_EQ(isDownloadAllowed(QUrl(address)), allowed) << address;
    }
}

TEST_F(DownloadTest, DownloadRunsOnAWorkerThread)
{
    ShellResult result;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { result = downloadFile(responder.url("/siteconfig.ini"), target, 10s); }));
    worker->start();
    // The responder lives on this thread: keep serving it while the worker waits for its answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 15000));
    worker->wait();
    EXPECT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(contentOf(target), kSettings);
}

TEST_F(DownloadTest, AnswerOfExactlyTheSizeLimitIsSaved)
{
    // Exactly kSizeLimit bytes must pass: the limit is inclusive.
    responder.setAnswer("/exact", {200, QByteArray(kSizeLimit, 'x'), {}, false});
    ASSERT_TRUE(downloadFile(responder.url("/exact"), target, 10s, kSizeLimit));
    EXPECT_EQ(contentOf(target).size(), kSizeLimit);
}

TEST_F(DownloadTest, AHangingDownloadEndsWhenItsThreadIsAskedToStop)
{
    ShellResult result;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { result = downloadFile(responder.url("/silent"), target, std::chrono::hours(1)); }));
    worker->start();
    // Waits until the responder has seen the request, so the interruption hits a download in
    // flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !responder.requestedPaths().isEmpty(); }, 15000));
    worker->requestInterruption();
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 15000));
    worker->wait();
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains("stopped")) << result.error.toStdString();
    EXPECT_EQ(folderEntries(), QStringList{});
}

TEST_F(DownloadTest, MissingFolderOfTheTargetIsCreated)
{
    // Two folder levels that do not exist yet under the temporary folder.
    const QString nested = temp.filePath("per-user/update/siteconfig.ini");
    ASSERT_TRUE(downloadFile(responder.url("/siteconfig.ini"), nested, 10s));
    EXPECT_EQ(contentOf(nested), kSettings);
}

// A TLS responder whose certificate, made for 127.0.0.1, no authority signed.
class SelfSignedTls : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    SelfSignedCertificate made;

    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
        made = makeSelfSignedCertificate(temp.path());
        ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
    }
};

TEST_F(SelfSignedTls, UntrustedCertificateIsRefusedAndTrustedOneAccepted)
{
    HttpResponder responder(made.serverConfiguration());
    ASSERT_TRUE(responder.listen());
    responder.setAnswer("/siteconfig.ini", {200, kSettings, {}, false});
    const QString target = temp.filePath("siteconfig.ini");

    // No CA lists this certificate yet, so the handshake fails before any request is sent: no file
    // and no recorded path.
    const ShellResult refused = downloadFile(responder.url("/siteconfig.ini"), target, 10s);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(responder.requestedPaths().isEmpty());

    // The same server once its certificate is trusted: the refusal above was the certificate check.
    ShellResult accepted;
    {
        // Adds the certificate to the default configuration for this block only.
        ScopedTrustedCertificate trusted(made.certificate);
        accepted = downloadFile(responder.url("/siteconfig.ini"), target, 10s);
    }
    EXPECT_TRUE(accepted) << accepted.error.toStdString();
    EXPECT_EQ(contentOf(target), kSettings);
}

} // namespace
