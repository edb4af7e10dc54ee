#pragma once

#include <QString>
#include <stdexcept>

namespace tk::exporting {

// An export that could not be written; the message is meant for the user, the reason is the part of
// it that says why, for a caller that names the file in words of its own.
class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString& message, const QString& reason = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_reason(reason.isEmpty() ? message : reason)
    {
    }
    QString message() const { return m_message; }
    QString reason() const { return m_reason; }

private:
    QString m_message;
    QString m_reason;
};

} // namespace tk::exporting
