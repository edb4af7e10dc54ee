#pragma once

#include "platform/tksocket/programstarter.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>

class QLocalSocket;

namespace tk::tksocket {

class LaunchGate;

// Connects to a local socket of a class's server program, the first of names that answers. When none
// answers it starts the program with its activation switch (once, whoever asks meanwhile) and tries
// again until the time limit.
class ServerLink : public QObject
{
    Q_OBJECT

public:
    ServerLink(const QString& programPath, QStringList names, LaunchGate& gate, ProgramStarter starter, int timeoutMs,
               QObject* parent);

    void start();
    // The connected socket, handed over to the caller after connected().
    QLocalSocket* takeSocket();
    // Which of the names the socket is connected to.
    QString linkedName() const { return m_names.value(m_nameIndex); }

signals:
    void connected();
    void failed(const QString& message);

private:
    void attempt();
    void onError();

    QString m_program;
    QStringList m_names;
    qsizetype m_nameIndex = 0;
    LaunchGate& m_gate;
    ProgramStarter m_starter;
    int m_timeoutMs;
    QDeadlineTimer m_deadline;
    QLocalSocket* m_socket = nullptr;
    bool m_started = false;
};

} // namespace tk::tksocket
