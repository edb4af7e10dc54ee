#pragma once

#include "client/forms/command.h"

namespace tk::client {

// The program as the work-order forms see it: its commands on the rows below a work order, its
// pickers, "Print Grid" and the edit right. The forms reach the program no other way.
class OrderFormHost : public CommandRunner
{
public:
    // "C_3", or "Access denied! Contact administrator" and a silent abort.
    virtual void RequireEditPermission() = 0;

protected:
    ~OrderFormHost() = default;
};

} // namespace tk::client
