/*
 * Runs whole update checks through TAtualizar against an HttpResponder on a loopback port.
 * RecordingShell performs real downloads and records every download, browser opening and program
 * start, while MessageRecorder captures the boxes and gives back queued answers. Each test sets an
 * answer per path, runs one check until isFinished, and then inspects the requested paths, the
 * files in the update folder, the boxes and the opened URLs. The parameterised suites cover quiet
 * endings and a failed program download followed by the question. The TLS fixture swaps in a
 * responder with a self-signed certificate to check that verification is enforced.
 */
#include "client/update/atualizar.h"
#include "client/update/updatecheck.h"

#include "platform/shell/download.h"
#include "platform/shell/programversion.h"
#include "platform/shell/recordingshell.h"
#include "platform/shell/testing/httpresponder.h"
#include "platform/shell/testing/selfsigned.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QDir>
#include <QFile>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace std::chrono_literals;
using namespace tk::shell::testing;
using tk::client::TAtualizar;
using tk::client::UpdateCheckSetup;
using tk::ui::MessageButtons;
using tk::ui::MessageResult;
using tk::ui::MessageStyle;
using tk::ui::MessageType;

namespace {

// The ownVersion given to every check. The settings files below announce versions above, equal to
// or below it.
const QString kOwn = QStringLiteral("1.0.13.0");
const QByteArray kProgram = "MZ new program";
// This must equal, byte for byte, the question askToOpenPage builds, including the carriage return
// and the exact wording.
const QString kQuestion = QStringLiteral("A new version of Taskarion has been releasead.") + QChar(13)
    + QStringLiteral(" Do you want update now ?");

// Builds a settings file with CRLF line ends and the one section the reader looks at. The default
// url is an https page, so a Yes answer may open it.
QByteArray settingsFile(const QByteArray& wsc, const QByteArray& url = "https://www.velmora.example/get")
{
    return "[Taskarion]\r\nwsc=" + wsc + "\r\nurl=" + url + "\r\n";
}

// Answers 200 with this body and no extra headers. The hang test sets the last field to true,
// which keeps its download from ending.
HttpResponder::Answer ok(const QByteArray& body) { return {200, body, {}, false}; }

// The publisher's site on a loopback port, the update folder in a temporary folder, downloads real,
// boxes answered and the browser recorded.
class UpdateCheck : public ::testing::Test
{
protected:
    // Declared before folder, because folder's initialiser uses temp's path. The update folder
    // itself is not created here.
    QTemporaryDir temp;
    QString folder = temp.filePath("per-user/update");
    tk::shell::RecordingShell recording;
    // Makes recording the shell for the fixture's lifetime, so the code's shell() calls reach it.
    // It must follow recording, which it refers to.
    tk::shell::ScopedShell shellScope{recording};
    tk::ui::testing::MessageRecorder messages;
    // Held by pointer so that UpdateCheckTls can replace it with a TLS-serving responder after the
    // base SetUp.
    std::unique_ptr<HttpResponder> responder = std::make_unique<HttpResponder>();

    void SetUp() override
    {
        // Routes downloads through the real downloader, so the responder receives actual HTTP
        // requests while recording still lists each URL asked for.
        recording.setDownloader(&tk::shell::downloadFile);
        ASSERT_TRUE(responder->listen());
    }

    UpdateCheckSetup setup() const
    {
        UpdateCheckSetup s;
        s.endpoint = responder->url("/");
        s.folder = folder;
        s.ownVersion = kOwn;
        // Both limits are 4096 bytes, so the padded settings file (over 5000 bytes) and the
        // 5000-byte program both exceed them.
        s.settingsLimits = {10s, 4096};
        s.programLimits = {10s, 4096};
        return s;
    }

    // Runs one check to its end, serving the responder and the boxes meanwhile.
    void runCheck(const UpdateCheckSetup& s)
    {
        // qWaitFor spins the event loop, so boxes the worker posts to the main thread run while
        // the test waits. The check is destroyed when the function returns.
        TAtualizar check(s);
        check.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return check.isFinished(); }, 30000));
    }
    void runCheck() { runCheck(setup()); }

    QString saved(const QString& name) const { return QDir(folder).filePath(name); }
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // An unreadable file gives a marker that no expected content equals, rather than an empty
    // array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool isExecutable(const QString& path)
{
    struct stat info;
    // True when any execute bit (owner, group or other) is set on the file.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & 0111) != 0;
}

// The program document is saved as taskarion.exe, not under its remote name. It is saved without
// an execute bit, a plain box reports success, and nothing is opened or started.
TEST_F(UpdateCheck, NewerVersionIsFetchedKeptAsDataAndAnnounced)
{
    responder->setAnswer("/siteconfig.ini", ok(settingsFile("1.0.14.0")));
    responder->setAnswer("/====arquivo.exe", ok(kProgram));
    runCheck();

    EXPECT_EQ(responder->requestedPaths(), (QList<QByteArray>{"/siteconfig.ini", "/====arquivo.exe"}));
    EXPECT_EQ(contentOf(saved("taskarion.exe")), kProgram);
    EXPECT_FALSE(isExecutable(saved("taskarion.exe")));
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes()[0].style, MessageStyle::Plain);
    EXPECT_EQ(messages.boxes()[0].text, "Update succeseful");
    EXPECT_EQ(recording.openedUrls(), QList<QUrl>{});
    EXPECT_EQ(recording.starts(), QList<tk::shell::ProgramStart>{}) << "the download is never run";
}

// Settings files after which the check ends without a word and without a second request.
struct QuietCase
{
    const char* label;
    QByteArray settings;
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.label; }

class NoUpdate : public UpdateCheck, public ::testing::WithParamInterface<QuietCase>
{
};

TEST_P(NoUpdate, OneRequestAndNothingShown)
{
    responder->setAnswer("/siteconfig.ini", ok(GetParam().settings));
    responder->setAnswer("/====arquivo.exe", ok(kProgram));
    runCheck();

    // Only the settings request happens, even though the program path would answer.
    EXPECT_EQ(responder->requestedPaths(), QList<QByteArray>{"/siteconfig.ini"});
    EXPECT_EQ(messages.boxes().size(), 0);
    EXPECT_FALSE(QFile::exists(saved("taskarion.exe")));
    EXPECT_EQ(recording.openedUrls(), QList<QUrl>{});
}

// The cases are an equal or lower version, versions that do not parse, a file without the section,
// and a file larger than the 4096-byte settings limit. The Binary case gives an explicit length of
// 24 so the embedded NUL bytes stay in the array.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoUpdate,
    ::testing::Values(QuietCase{"EqualVersion", settingsFile(kOwn.toLatin1())},
                      QuietCase{"LowerVersion", settingsFile("1.0.12.9")}, QuietCase{"EmptyVersion", settingsFile("")},
                      QuietCase{"FiveParts", settingsFile("1.0.14.0.0")},
                      QuietCase{"Letters", settingsFile("one.zero.fourteen.zero")},
                      QuietCase{"WithoutTheSection", "[Other]\r\nwsc=9.0.0.0\r\n"},
                      QuietCase{"Binary", QByteArray("\x00\xff\xfe[Taskarion]\x00wsc=9.0.0.0", 24)},
                      QuietCase{"LargerThanTheLimit", settingsFile("9.0.0.0") + QByteArray(5000, ' ')}),
    [](const auto& info) { return std::string(info.param.label); });

// The new program cannot be fetched: the question, and the browser only for a web page after Yes.
struct FailedProgramCase
{
    // url is the page the settings file announces, answer is what the queued box returns, and
    // opened says whether the browser should receive url.
    const char* label;
    QByteArray url;
    MessageResult answer;
    bool opened;
};

void PrintTo(const FailedProgramCase& c, std::ostream* os) { *os << c.label; }

class FailedProgram : public UpdateCheck, public ::testing::WithParamInterface<FailedProgramCase>
{
};

TEST_P(FailedProgram, AsksAndOpensOnlyAWebPageAfterYes)
{
    // No answer is set for the program path, so that download fails after its request is made, and
    // the check falls back to asking.
    responder->setAnswer("/siteconfig.ini", ok(settingsFile("1.1.0.0", GetParam().url)));
    messages.queueAnswer(GetParam().answer);
    runCheck();

    EXPECT_EQ(responder->requestedPaths(), (QList<QByteArray>{"/siteconfig.ini", "/====arquivo.exe"}));
    EXPECT_FALSE(QFile::exists(saved("taskarion.exe")));
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes()[0].text, kQuestion);
    EXPECT_EQ(messages.boxes()[0].style, MessageStyle::Themed);
    EXPECT_EQ(messages.boxes()[0].type, MessageType::Information);
    EXPECT_EQ(messages.boxes()[0].buttons, MessageButtons::YesNo);
    // The page is compared as a QUrl, just as the shell recorded it.
    const QList<QUrl> page{QUrl(QString::fromLatin1(GetParam().url))};
    EXPECT_EQ(recording.openedUrls(), GetParam().opened ? page : QList<QUrl>{});
}

// Only an http or https address with a host is opened after Yes. An empty address, a file or
// script address, or a local path is never opened, whatever the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedProgram,
    ::testing::Values(FailedProgramCase{"YesOpensThePage", "https://www.velmora.example/get", MessageResult::Yes, true},
                      FailedProgramCase{"YesOpensAPlainHttpPage", "http://www.velmora.example/get", MessageResult::Yes,
                                        true},
                      FailedProgramCase{"NoOpensNothing", "https://www.velmora.example/get", MessageResult::No, false},
                      FailedProgramCase{"EmptyPage", "", MessageResult::Yes, false},
                      FailedProgramCase{"FilePage", "file:///etc/passwd", MessageResult::Yes, false},
                      FailedProgramCase{"ScriptPage", "javascript:alert(1)", MessageResult::Yes, false},
                      FailedProgramCase{"LocalPath", "/usr/bin/xterm", MessageResult::Yes, false},
                      FailedProgramCase{"WindowsPath", "C:\\Windows\\notepad.exe", MessageResult::Yes, false}),
    [](const auto& info) { return std::string(info.param.label); });

// A program body of 5000 bytes against the 4096-byte limit counts as a failed download. The
// question is asked and no partial taskarion.exe is left, hidden files included.
TEST_F(UpdateCheck, ProgramLargerThanItsLimitIsAFailedDownload)
{
    responder->setAnswer("/siteconfig.ini", ok(settingsFile("1.1.0.0")));
    responder->setAnswer("/====arquivo.exe", ok(QByteArray(5000, 'x')));
    messages.queueAnswer(MessageResult::No);
    runCheck();

    EXPECT_EQ(messages.texts(), QStringList{kQuestion});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"siteconfig.ini"});
}

// The Location header names localhost on the responder's own port, a different host from the
// endpoint's. The redirect is not followed, so /real.ini is never requested and no settings file
// is kept.
TEST_F(UpdateCheck, RedirectToAnotherHostFetchesNothing)
{
    const QByteArray elsewhere = "http://localhost:" + QByteArray::number(responder->port()) + "/real.ini";
    responder->setAnswer("/siteconfig.ini", {302, "", {{"Location", elsewhere}}, false});
    responder->setAnswer("/real.ini", ok(settingsFile("1.1.0.0")));
    runCheck();

    EXPECT_EQ(responder->requestedPaths(), QList<QByteArray>{"/siteconfig.ini"});
    EXPECT_EQ(messages.boxes().size(), 0);
    EXPECT_FALSE(QFile::exists(saved("siteconfig.ini")));
}

// For a plain-http endpoint on a non-loopback host, download() is still called and recorded, but
// nothing is fetched, so the update folder is never even created.
TEST_F(UpdateCheck, PlainHttpToAnotherComputerIsNeverTried)
{
    UpdateCheckSetup s = setup();
    s.endpoint = QUrl("http://www.velmora.example/");
    runCheck(s);

    EXPECT_EQ(recording.downloads(), QList<QUrl>{QUrl("http://www.velmora.example/siteconfig.ini")});
    EXPECT_EQ(messages.boxes().size(), 0);
    EXPECT_FALSE(QDir(folder).exists());
}

// The second run overwrites the saved settings file, so only the latest body remains.
TEST_F(UpdateCheck, EachCheckReplacesTheSettingsFile)
{
    responder->setAnswer("/siteconfig.ini", ok(settingsFile(kOwn.toLatin1())));
    runCheck();
    responder->setAnswer("/siteconfig.ini", ok(settingsFile("1.0.12.0")));
    runCheck();

    EXPECT_EQ(contentOf(saved("siteconfig.ini")), settingsFile("1.0.12.0"));
    EXPECT_EQ(responder->requestedPaths().size(), 2);
}

// The program answer never completes and the time limit is one hour, so the check is still running
// when its scope ends. Destroying TAtualizar must stop it and wait for it.
TEST_F(UpdateCheck, EndsCleanlyWhileTheProgramDownloadHangs)
{
    responder->setAnswer("/siteconfig.ini", ok(settingsFile("1.1.0.0")));
    responder->setAnswer("/====arquivo.exe", {200, "", {}, true});
    UpdateCheckSetup s = setup();
    s.programLimits = {std::chrono::hours(1), 4096};
    {
        TAtualizar check(s);
        check.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return responder->requestedPaths().size() == 2; }, 30000));
        ASSERT_FALSE(check.isFinished());
    } // the owner goes: the check stops and is waited for

    // Runs any job still queued for the main thread, so that a late box would show up in the
    // recorder.
    QCoreApplication::processEvents(); // a box the worker might still have posted would show now
    EXPECT_EQ(messages.boxes().size(), 0);
    EXPECT_FALSE(QFile::exists(saved("taskarion.exe")));
    // The interrupted download leaves nothing beside the settings file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"siteconfig.ini"});
}

// The site over TLS with a certificate no authority signed.
class UpdateCheckTls : public UpdateCheck
{
protected:
    SelfSignedCertificate made;

    void SetUp() override
    {
        UpdateCheck::SetUp();
        // Without a TLS backend the certificate cannot be served, so the fixture skips rather than
        // fails.
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
        made = makeSelfSignedCertificate(temp.path());
        ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
        // Replaces the plain responder started by the base SetUp. The answers are set again
        // because they belong to the new responder.
        responder = std::make_unique<HttpResponder>(made.serverConfiguration());
        ASSERT_TRUE(responder->listen());
        responder->setAnswer("/siteconfig.ini", ok(settingsFile("1.1.0.0")));
        responder->setAnswer("/====arquivo.exe", ok(kProgram));
    }
};

TEST_F(UpdateCheckTls, UnverifiedCertificateIsRefused)
{
    runCheck();
    // The handshake fails before any HTTP request, so the responder records no path at all.
    EXPECT_EQ(responder->requestedPaths(), QList<QByteArray>{});
    EXPECT_EQ(messages.boxes().size(), 0);
    EXPECT_FALSE(QFile::exists(saved("siteconfig.ini")));
}

TEST_F(UpdateCheckTls, VerifiedCertificateFetchesTheUpdate)
{
    // Trusts the self-signed certificate only while this object lives, so the same server is now
    // accepted.
    ScopedTrustedCertificate trusted(made.certificate);
    runCheck();
    EXPECT_EQ(responder->requestedPaths(), (QList<QByteArray>{"/siteconfig.ini", "/====arquivo.exe"}));
    EXPECT_EQ(messages.texts(), QStringList{"Update succeseful"});
    EXPECT_EQ(contentOf(saved("taskarion.exe")), kProgram);
}

// A host-only endpoint gains a '/'. A last path segment is treated as a folder, and the endpoint's
// query and fragment are dropped.
TEST(UpdateDocuments, AreNamedInsideTheEndpointFolder)
{
    using tk::client::documentUrl;
    EXPECT_EQ(documentUrl(QUrl("https://a.example"), "siteconfig.ini"), QUrl("https://a.example/siteconfig.ini"));
    EXPECT_EQ(documentUrl(QUrl("https://a.example/taskarion/"), "====arquivo.exe"),
              QUrl("https://a.example/taskarion/====arquivo.exe"));
    EXPECT_EQ(documentUrl(QUrl("https://a.example/taskarion?x=1#y"), "siteconfig.ini"),
              QUrl("https://a.example/taskarion/siteconfig.ini"));
}

TEST(UpdateDocuments, OwnVersionIsTheProgramVersion)
{
    EXPECT_EQ(tk::client::OwnFileVersion(), tk::shell::programVersion());
    // Three dots means four parts, the shape parseVersion requires.
    EXPECT_TRUE(tk::client::OwnFileVersion().count('.') == 3);
}

} // namespace
