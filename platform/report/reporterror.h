#pragma once

#include <QString>
#include <stdexcept>

namespace tk::report {

// A definition that cannot be run, a file that cannot be read or written, an export that failed.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

} // namespace tk::report
