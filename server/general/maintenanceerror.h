#pragma once

#include <QString>
#include <stdexcept>

namespace tk::server {

// A maintenance command refused before it changed anything (a backup folder that is missing, an
// archive that is no backup of ours); the message says why, fit to show to the operator.
class MaintenanceError : public std::runtime_error
{
public:
    explicit MaintenanceError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

} // namespace tk::server
