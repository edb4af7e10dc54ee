#pragma once

#include "client/connection/unt_lib.h"

#include <memory>

namespace tk::client {

class TDtm_geral;
class TDtm_Taskarions;
class Tdtm_Clientes;
class Tdtm_relats;
class Tdtm_reports;
class TForm_Principal;

// The client once started: its data modules and main window, which live until the program ends.
class ClientProgram
{
public:
    ClientProgram();
    ~ClientProgram();
    ClientProgram(const ClientProgram&) = delete;
    ClientProgram& operator=(const ClientProgram&) = delete;

    TDtm_geral& Dtm_geral() { return *m_geral; }
    TDtm_Taskarions& Dtm_Taskarions() { return *m_taskarions; }
    Tdtm_Clientes& dtm_Clientes() { return *m_clientes; }
    Tdtm_relats& dtm_relats() { return *m_relats; }
    Tdtm_reports& dtm_reports() { return *m_reports; }
    TForm_Principal& Form_Principal() { return *m_principal; }

private:
    friend std::unique_ptr<ClientProgram> startClient(const Sleeper& sleep);
    // Declared in the order of creation, so that they end in the reverse one.
    std::unique_ptr<TDtm_geral> m_geral;
    std::unique_ptr<TDtm_Taskarions> m_taskarions;
    std::unique_ptr<Tdtm_Clientes> m_clientes;
    std::unique_ptr<Tdtm_relats> m_relats;
    std::unique_ptr<Tdtm_reports> m_reports;
    std::unique_ptr<TForm_Principal> m_principal;
};

// The program body after the single-instance guard: the title, the splash window, TkSocket when
// this computer is the server, the data modules and the main window in their order, then sign-in
// or the first administrator. Null when the program is to end here: the server could not be
// reached (the user has been told, once per connection) or the dialog was cancelled. Otherwise
// the main window is shown and the caller runs the event loop.
std::unique_ptr<ClientProgram> startClient(const Sleeper& sleep = sleepThread);

} // namespace tk::client
