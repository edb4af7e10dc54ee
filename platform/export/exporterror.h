#pragma once

#include <QString>
#include <stdexcept>

namespace tk::exporting {

// An export that could not be written; the message is meant for the user.
class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tk::exporting
