#pragma once

class QWidget;

namespace tk::client {

// The window the commands serve, as they see it: the forms they open stand over it, and it shows the
// count of the work-order list.
class CommandsHost
{
public:
    virtual QWidget* formParent() = 0;
    virtual void ShowOrderCount() = 0;

protected:
    ~CommandsHost() = default;
};

} // namespace tk::client
