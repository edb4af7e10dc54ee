#pragma once

#include "platform/remoting/handover.h"

#include <QThread>
#include <memory>

namespace tk::remoting {

class ObjectServerState;

// The thread of one accepted connection. Its socket, its server object and everything the object's
// factory opens are created, used and destroyed on it; quit() ends the connection.
class ConnectionThread : public QThread
{
public:
    enum class Transport { Tcp, Local };

    // firstBytes: what the peer sent before the connection was handed over here; answer: what the
    // hand-over waits for.
    ConnectionThread(Transport transport, qintptr descriptor, std::shared_ptr<ObjectServerState> state,
                     QByteArray firstBytes = {}, handover::Answer answer = {});

protected:
    void run() override;

private:
    Transport m_transport;
    qintptr m_descriptor;
    std::shared_ptr<ObjectServerState> m_state;
    QByteArray m_firstBytes;
    handover::Answer m_answer;
};

} // namespace tk::remoting
