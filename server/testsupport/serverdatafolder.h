#pragma once

#include "server/testsupport/tempdatafolder.h"

#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/ui/crashreport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The server's settings on a temporary registry and data folder, crash reports written into a
// temporary folder, and ways to read the database.
class ServerDataFolder : public ::testing::Test
{
protected:
    TempDataFolder data;
    QTemporaryDir reports;

    void SetUp() override { tk::ui::setCrashReportFolder(reports.path()); }

    void TearDown() override { tk::ui::setCrashReportFolder({}); }

    QStringList crashReports() const { return QDir(reports.path()).entryList(QDir::Files); }

    static QVariant scalar(tk::db::Session& session, const QString& sql)
    {
        tk::db::Query q(session);
        q.setSql(sql);
        q.open();
        return q.eof() ? QVariant() : q.value(0);
    }

    // Every row of a select, its fields joined by "|".
    static QStringList rows(tk::db::Session& session, const QString& sql)
    {
        tk::db::Query q(session);
        q.setSql(sql);
        QStringList out;
        for (q.open(); !q.eof(); q.next()) {
            QStringList fields;
            for (int i = 0; i < q.fieldCount(); ++i)
                fields << q.value(i).toString();
            out << fields.join(u'|');
        }
        return out;
    }
};
