#pragma once

#include <QObject>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace tk::shared {

// The running instance's ear: a local socket in the user's runtime folder on which a refused
// start asks it to come forward.
class InstanceListener : public QObject
{
    Q_OBJECT
public:
    InstanceListener(const QString& socketPath, std::function<void()> onRequest);
    ~InstanceListener() override;

private:
    void accept();
    void readRequest(QLocalSocket* socket);

    QLocalServer* m_server;
    std::function<void()> m_onRequest;
};

// Asks the instance listening at socketPath to come forward; false when none answered.
bool askInstanceToComeForward(const QString& socketPath);

} // namespace tk::shared
