/*
 * Gives each test its own temporary folder, removed with the fixture, and helpers that open a
 * session on a file there, read one value, and return a DbError's text.
 */
#pragma once

#include "platform/db/query.h"
#include "platform/db/session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh database file in a temporary folder per test.
class DbFixture : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString file(const QString& name = QStringLiteral("test.db")) const { return dir.filePath(name); }

    std::unique_ptr<tk::db::Session> open(const QString& name = QStringLiteral("test.db"))
    {
        tk::db::SessionSettings s;
        s.databaseFile = file(name);
        s.createIfMissing = true;
        return std::make_unique<tk::db::Session>(s);
    }

    static QVariant scalar(tk::db::Session& session, const QString& sql)
    {
        tk::db::Query q(session);
        q.setSql(sql);
        q.open();
        // A query with no row gives an invalid QVariant, not an error.
        return q.eof() ? QVariant() : q.value(0);
    }

    template<typename F>
    static std::string errorOf(F&& f)
    {
        try {
            f();
        } catch (const tk::db::DbError& e) {
            return e.what();
        }
        // Lets a test compare the result against a message even when the call did not throw.
        return "no error";
    }
};
