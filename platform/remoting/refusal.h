#pragma once

#include <QIODevice>
#include <QString>

namespace tk::remoting {

// Answers a connection that will not be served with one error frame (without id) and closes it once
// the frame is out, or after lingerMs at the latest. Takes the socket over (it must have no parent)
// and deletes it. Reads and drops whatever the peer sends meanwhile, so that closing does not reset
// the connection before the peer has read the answer.
void refuseConnection(QIODevice* socket, qint32 code, const QString& message, int lingerMs = 2000);

} // namespace tk::remoting
