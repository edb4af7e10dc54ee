#pragma once

#include "platform/ui/forms/rowcommands.h"

#include <QString>

namespace tk::ui {
class DataGrid;
}

namespace tk::client {

// The main window as the work-order forms see it: its commands by name, its pickers, the edit right
// and "Print Grid". The forms reach the window no other way.
class OrderFormHost
{
public:
    virtual ~OrderFormHost() = default;

    // "C_3", or "Access denied! Contact administrator" and a silent abort.
    virtual void RequireEditPermission() = 0;
    // An operation of the window by its name: "AddItem", "EditPartLine", "DeleteServiceLine".
    virtual void RunCommand(const QString& operation) = 0;
    // A list operation ("ShowClientList") in pick mode.
    virtual tk::ui::Pick PickFromList(const QString& operation) = 0;
    // Whether the window offers the operation (a list without its form is not offered).
    virtual bool IsOffered(const QString& operation) const = 0;
    virtual void ExportGrid(tk::ui::DataGrid& grid) = 0;
};

} // namespace tk::client
