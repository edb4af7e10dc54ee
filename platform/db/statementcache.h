#pragma once

#include "platform/db/query.h"

#include <QString>
#include <memory>
#include <unordered_map>

namespace tk::db {

// Statements prepared once and kept by their text, for code that runs the same few statements again
// and again. Everyone who asks for the same text shares one statement, so each caller is done with it
// (read and closed) before the next one asks. Destroy the cache before its session.
class StatementCache
{
public:
    explicit StatementCache(Session& session)
        : m_session(session)
    {
    }

    Query& statement(const QString& sql);

private:
    Session& m_session;
    std::unordered_map<QString, std::unique_ptr<Query>> m_statements;
};

} // namespace tk::db
