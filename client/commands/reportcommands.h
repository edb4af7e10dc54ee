#pragma once

#include <functional>

class QWidget;

namespace tk::client {

class TDtm_Taskarions;
class Tdtm_relats;
class Tdtm_reports;

// The report commands: each shows its form or its preview over the window, on the report modules the
// program creates after the data modules.
class ReportCommands
{
public:
    ReportCommands(TDtm_Taskarions& taskarions, std::function<QWidget*()> window);

    void setReportModule(Tdtm_relats& relats) { m_relats = &relats; }
    void setClientReportModule(Tdtm_reports& reports) { m_reports = &reports; }

    // The report options form, modally.
    void ShowOrderReport();
    // The stock-movement report form, modally.
    void ShowSupplyReport();
    // The client report form, modally.
    void ShowClientReport();
    // The work-order report of the list's current work order (order 0 when the list is empty).
    void PrintCurrentOrder();
    // A program made without the client report module (as in some tests) cannot print a contact.
    bool CanPrintContact() const { return m_reports != nullptr; }
    // The client report of one client, deleted or not ("&Print Contact" of the client list).
    void PrintContact(int CodCli);

private:
    TDtm_Taskarions& m_taskarions;
    std::function<QWidget*()> m_window;
    Tdtm_relats* m_relats = nullptr;
    Tdtm_reports* m_reports = nullptr;
};

} // namespace tk::client
