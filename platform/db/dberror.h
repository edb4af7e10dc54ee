#pragma once

#include <QString>
#include <stdexcept>

namespace tk::db {

// An engine error or a misuse of the layer. message() is the engine's own text where there is one.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message, int code = 0, const QString& sql = {})
        : std::runtime_error(message.toStdString())
        , m_code(code)
        , m_sql(sql)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    int code() const { return m_code; } // SQLite's result code, 0 for the layer's own errors
    QString sql() const { return m_sql; } // the statement that failed, when one did

private:
    int m_code;
    QString m_sql;
};

} // namespace tk::db
