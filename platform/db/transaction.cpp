/*
 * Maps nested Transaction objects onto one session's SQL transaction. The outermost level runs
 * BEGIN or BEGIN IMMEDIATE and ends with COMMIT or ROLLBACK; deeper levels use a savepoint named
 * after their level. Each object takes its level from the session's depth counter and puts the
 * counter back when it ends, so levels must end innermost first.
 */
#include "platform/db/transaction.h"

#include "platform/db/session.h"

#include <QDebug>
#include <sqlite3.h>
#include <utility>

namespace tk::db {

namespace {
// For example, level 2 gives "tk_sp2", so each depth has its own savepoint name.
QString savepoint(int level) { return QStringLiteral("tk_sp%1").arg(level); }
} // namespace

Transaction::Transaction(Session& session, Mode mode)
    : m_session(session)
    , m_level(session.m_depth + 1)
{
    if (m_level > 1)
        m_session.execute(QStringLiteral("SAVEPOINT ") + savepoint(m_level));
    else
        m_session.execute(mode == Mode::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    // The depth is set only after BEGIN or SAVEPOINT succeeded, so a throwing execute leaves the
    // session's depth unchanged.
    m_session.m_depth = m_level;
    // Only an outermost read-only transaction on a session not yet query-only switches the mode
    // on; m_endsQueryOnly marks this object as the one that switches it off.
    if (m_level == 1 && mode == Mode::ReadOnly && !m_session.queryOnly()) {
        m_session.setQueryOnly(true);
        m_endsQueryOnly = true;
    }
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // Errors are logged rather than rethrown, so an unwinding destructor does not throw.
    try {
        rollback();
    } catch (const DbError& e) {
        qWarning() << "rollback failed:" << e.message();
    }
}

void Transaction::commit()
{
    if (m_done)
        throw DbError(QStringLiteral("Transaction already ended"));
    // A commit is refused while a deeper Transaction on this session is still open.
    if (m_session.m_depth != m_level)
        throw DbError(QStringLiteral("A nested transaction is still open"));
    m_session.execute(m_level == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint(m_level));
    end();
}

void Transaction::end()
{
    m_done = true;
    m_session.m_depth = m_level - 1;
    if (m_endsQueryOnly) {
        m_endsQueryOnly = false;
        m_session.setQueryOnly(false);
    }
}

void Transaction::rollback()
{
    if (m_done)
        return;
    // The flag is cleared before end(), so query-only stays on while the rollback statements run
    // and is lifted only afterwards.
    const bool endsQueryOnly = std::exchange(m_endsQueryOnly, false);
    // end() runs first, so the session's depth is restored even if the statements below throw.
    end();
    if (m_level == 1) {
        // Some errors (a full disk, an I/O error) end the transaction inside the engine already.
        if (!sqlite3_get_autocommit(m_session.handle()))
            m_session.execute(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the work but keeps the savepoint; the RELEASE after it removes the
        // savepoint.
        m_session.execute(QStringLiteral("ROLLBACK TO ") + savepoint(m_level));
        m_session.execute(QStringLiteral("RELEASE ") + savepoint(m_level));
    }
    if (endsQueryOnly)
        m_session.setQueryOnly(false);
}

} // namespace tk::db
