#pragma once

#include "platform/remoting/hresult.h"

#include <QString>
#include <stdexcept>

namespace tk::remoting {

// An error with an automation error code. The client raises it for every failed call with the server's
// text and code; a method body may throw it to choose the code its error frame carries (a negative one,
// else the frame carries E_UNEXPECTED).
class RemoteError : public std::runtime_error
{
public:
    explicit RemoteError(const QString& message, qint32 code = hresult::Unexpected)
        : std::runtime_error(message.toStdString())
        , m_code(code)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    qint32 code() const { return m_code; }

private:
    qint32 m_code;
};

// A Variant that cannot be converted to the kind asked for; its text is the platform's conversion message.
class VariantError : public std::runtime_error
{
public:
    explicit VariantError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace tk::remoting
