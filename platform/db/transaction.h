#pragma once

namespace tk::db {

class Session;

// A unit of work that is rolled back unless commit() ran. The outermost one begins with BEGIN
// IMMEDIATE so that a transaction that reads and then writes never fails on its own lock upgrade;
// nested ones are savepoints.
class Transaction
{
public:
    explicit Transaction(Session& session);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Session& m_session;
    int m_level;
    bool m_done = false;
};

} // namespace tk::db
