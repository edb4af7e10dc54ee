#pragma once

namespace tk::db {

class Session;

// A unit of work that is rolled back unless commit() ran. The outermost one begins with BEGIN
// IMMEDIATE so that a transaction that reads and then writes never fails on its own lock upgrade;
// nested ones are savepoints. A transaction that only reads begins deferred: it then sees one
// consistent state without holding the write lock, and the session refuses every write until it ends.
class Transaction
{
public:
    enum class Mode { Immediate, ReadOnly };

    explicit Transaction(Session& session, Mode mode = Mode::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Session& m_session;
    int m_level;
    bool m_done = false;
    bool m_endsQueryOnly = false;

    void end();
};

} // namespace tk::db
