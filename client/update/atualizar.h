#pragma once

#include "client/update/updatecheck.h"

#include <QThread>
#include <condition_variable>
#include <mutex>

namespace tk::client {

// The update check's own thread. Its owner keeps it: destroying it stops the check (a download in
// progress ends, a box not yet shown is dropped) and waits for the thread, since a thread destroyed
// while it runs ends the program.
class TAtualizar : public QThread, private UpdateCheckHost
{
    Q_OBJECT
public:
    explicit TAtualizar(UpdateCheckSetup setup, QObject* parent = nullptr);
    ~TAtualizar() override;

    void Stop();

protected:
    void run() override;

private:
    bool stopRequested() const override;
    bool runOnMainThread(std::function<void()> job) override;

    const UpdateCheckSetup m_setup;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    quint64 m_jobsPosted = 0;
    quint64 m_jobsDone = 0;
};

} // namespace tk::client
