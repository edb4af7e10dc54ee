#pragma once

#include "server/testsupport/wireserver.h"

#include "platform/db/session.h"
#include "platform/shell/recordingshell.h"
#include "platform/ui/crashreport.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

// A real server on a temporary registry, data folder and loopback port, as the client finds it: its
// port in SocketPort, the client's install folder in Path_Taskarion. Message boxes are recorded and
// answered, and the shell records what the client starts.
class ClientFixture : public WireServerFixture
{
protected:
    QTemporaryDir install;
    QTemporaryDir crashReports;
    tk::shell::RecordingShell recording;
    tk::shell::ScopedShell shellScope{recording};
    tk::ui::testing::MessageRecorder messages;

    void SetUp() override
    {
        WireServerFixture::SetUp();
        setSetting("Path_Taskarion", install.path());
        setSocketPort(server.tcpPort());
        tk::ui::setCrashReportFolder(crashReports.path());
        // As an installation ships it.
        ASSERT_TRUE(QDir().mkpath(installPath("data")));
        ASSERT_TRUE(QFile::copy(TK_BUILT_COUNTRY_FILE, installPath("data/country")));
    }

    static void setSetting(const QString& name, const QString& value)
    {
        tk::registry::Registry reg;
        ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
        reg.writeString(name, value);
    }

    static void setSocketPort(quint16 port)
    {
        tk::registry::Registry reg;
        ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
        reg.writeInteger("SocketPort", port);
    }

    // A loopback port on which nothing listens.
    static quint16 deadPort()
    {
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        return probe.serverPort();
    }

    static void exec(const QString& sql) { tk::server::ConnectDatabase()->execute(sql); }

    QString installPath(const QString& relative) const { return QDir(install.path()).filePath(relative); }
};
