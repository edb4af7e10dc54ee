#pragma once

#include "server/testsupport/wireserver.h"

#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/shell/recordingshell.h"
#include "platform/ui/crashreport.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTcpServer>

// The automation methods the server's objects were asked to run, in order (provider calls left out).
class ServerCallLog
{
public:
    void add(const QString& method)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << method;
    }
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_calls.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
};

// A real server on a temporary registry, data folder and loopback port, as the client finds it: its
// port in SocketPort, the client's install folder in Path_Taskarion. Message boxes are recorded and
// answered, the shell records what the client starts, and serverCalls the methods the server ran.
class ClientFixture : public WireServerFixture
{
protected:
    ServerCallLog serverCalls;
    ServerCallLog providerCalls; // "AS_GetRecords:dsp_Taskarions" and so on

    QList<tk::remoting::ServerClass> servedClasses() override
    {
        class Recording : public tk::remoting::ServerObject
        {
        public:
            Recording(std::unique_ptr<tk::remoting::ServerObject> inner, ServerCallLog& log, ServerCallLog& providerLog)
                : m_inner(std::move(inner))
                , m_log(log)
                , m_providerLog(providerLog)
            {
            }
            tk::remoting::Variant invoke(const QString& method, const QList<tk::remoting::Variant>& args) override
            {
                if (!method.startsWith("AS_"))
                    m_log.add(method);
                else
                    m_providerLog.add(method + ":" + (args.isEmpty() ? QString() : args.front().toString()));
                return m_inner->invoke(method, args);
            }

        private:
            std::unique_ptr<tk::remoting::ServerObject> m_inner;
            ServerCallLog& m_log;
            ServerCallLog& m_providerLog;
        };
        auto classes = WireServerFixture::servedClasses();
        for (auto& c : classes) {
            c.factory = [inner = c.factory, this] {
                return std::make_unique<Recording>(inner(), serverCalls, providerCalls);
            };
        }
        return classes;
    }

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
        QFile help(installPath("Tavelin.chm"));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    }

    void TearDown() override
    {
        if (m_restarted)
            m_restarted->stop();
        WireServerFixture::TearDown();
    }

    // The server ends and a new one starts on the same port: the objects the client held are gone, and
    // a connection that reaches the new one finds nobody signed in. The client has not noticed yet.
    void restartServer()
    {
        const quint16 port = m_restarted ? m_restarted->tcpPort() : server.tcpPort();
        server.stop();
        if (m_restarted)
            m_restarted->stop();
        m_restarted = std::make_unique<tk::remoting::ObjectServer>();
        for (auto& c : servedClasses())
            m_restarted->registerClass(c);
        ASSERT_TRUE(m_restarted->listenTcp(QHostAddress::LocalHost, port)) << m_restarted->errorString().toStdString();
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

    // The first value of the first row the statement selects.
    static QVariant scalar(const QString& sql)
    {
        auto db = tk::server::ConnectDatabase();
        tk::db::Query q(*db);
        q.setSql(sql);
        q.open();
        return q.value(0);
    }

    QString installPath(const QString& relative) const { return QDir(install.path()).filePath(relative); }

private:
    std::unique_ptr<tk::remoting::ObjectServer> m_restarted;
};
