#pragma once

#include "client/startup/unt_lib.h"

#include <memory>

namespace tk::client {

class TDtm_geral;

// The client once started: its data modules and main window, which live until the program ends.
class ClientProgram
{
public:
    ClientProgram();
    ~ClientProgram();
    ClientProgram(const ClientProgram&) = delete;
    ClientProgram& operator=(const ClientProgram&) = delete;

    TDtm_geral& Dtm_geral() { return *m_geral; }

private:
    friend std::unique_ptr<ClientProgram> startClient(const Sleeper& sleep);
    std::unique_ptr<TDtm_geral> m_geral;
};

// The program body after the single-instance guard: the title, the splash window, TkSocket when
// this computer is the server, the data modules in their order, then sign-in or the first
// administrator. Null when the program is to end here: the server could not be reached (the user
// has been told, once per connection) or the dialog was cancelled.
std::unique_ptr<ClientProgram> startClient(const Sleeper& sleep = sleepThread);

} // namespace tk::client
