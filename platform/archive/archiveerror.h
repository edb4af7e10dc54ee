#pragma once

#include <QString>
#include <stdexcept>

namespace tk::archive {

// Every failure of the archive layer: the message names the file or entry that failed and why.
class ArchiveError : public std::runtime_error
{
public:
    explicit ArchiveError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace tk::archive
