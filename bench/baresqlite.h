#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// The floor of the database benchmarks: the SQLite C API alone, with the pragmas our sessions set
// (write-ahead log, synchronous NORMAL, the same busy timeout) and statements prepared once.
namespace benchdata {

class BareStatement;

class BareDatabase
{
public:
    explicit BareDatabase(const QString& file);
    ~BareDatabase();
    BareDatabase(const BareDatabase&) = delete;
    BareDatabase& operator=(const BareDatabase&) = delete;

    sqlite3* handle() const { return m_db; }
    void execute(const char* sql); // aborts on failure
    bool tryExecute(const char* sql);

private:
    sqlite3* m_db = nullptr;
};

class BareStatement
{
public:
    BareStatement(const BareDatabase& db, const QString& sql);
    ~BareStatement();
    BareStatement(const BareStatement&) = delete;
    BareStatement& operator=(const BareStatement&) = delete;

    sqlite3_stmt* handle() const { return m_stmt; }
    // 1-based index of a parameter found by its name without the colon, without regard to case; 0
    // when the statement has none of that name.
    int parameter(const QString& name) const;
    void bind(int index, int value);
    void bind(int index, double value);
    void bind(int index, std::string_view utf8); // copied
    void bindNull(int index);

    bool step(); // true while it stands on a row; aborts on an error
    int stepToEnd(); // runs it through and returns the SQLite result code
    void reset();
    int columnCount() const;
    int columnInt(int i) const;
    std::string_view columnText(int i) const;
    // Reads every column of the row as a program would keep it: numbers as numbers, text as text.
    void readRow() const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace benchdata
