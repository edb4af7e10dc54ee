#pragma once

#include "client/forms/command.h"

#include <QDateTime>

namespace tk::client {

// The program as the work-order search and the supply-update forms see it: the filters of the
// work-order list and its count, the client picker and "Print Grid". The forms reach the program no
// other way.
class SearchHost : public CommandRunner
{
public:
    // Each fetches the list's new selection.
    virtual void FilterByDates(const QDateTime& from, const QDateTime& to) = 0;
    virtual void FilterByStatusAndDates(int status, const QDateTime& from, const QDateTime& to) = 0;
    virtual void FilterByClient(int client) = 0;
    virtual void FilterByStatus(int status) = 0;
    virtual void FilterByNumbers(int first, int last) = 0;
    // The count of the list's selection in the main window's status bar.
    virtual void ShowOrderCount() = 0;

protected:
    ~SearchHost() = default;
};

} // namespace tk::client
