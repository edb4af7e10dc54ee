/*
 * Runs the update check on a thread of its own and serves as the check's host, telling it whether
 * to stop and running its jobs on the main thread, where this object lives. Stop sets a flag under
 * the mutex and wakes every waiter; runOnMainThread posts a queued job and blocks until that job
 * is done or a stop comes.
 */
#include "client/update/atualizar.h"

#include "platform/ui/guard.h"

namespace tk::client {

TAtualizar::TAtualizar(UpdateCheckSetup setup, QObject* parent)
    : QThread(parent)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("TAtualizar"));
}

TAtualizar::~TAtualizar()
{
    // Stop comes first: it wakes a check blocked in runOnMainThread, whose job the main thread,
    // busy here, could never run.
    Stop();
    wait();
}

void TAtualizar::Stop()
{
    requestInterruption();
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_wake.notify_all();
}

void TAtualizar::run() { CheckForUpdate(m_setup, *this); }

bool TAtualizar::stopRequested() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

bool TAtualizar::runOnMainThread(std::function<void()> job)
{
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return false;
    const quint64 ticket = ++m_jobsPosted;
    // This object lives on the main thread: the job runs there, and is dropped with the object.
    QMetaObject::invokeMethod(
        this,
        [this, ticket, job = std::move(job)] {
            {
                std::lock_guard stopping(m_mutex);
                // A job still queued when Stop comes is dropped unrun.
                if (m_stopping)
                    return;
            }
            tk::ui::runGuarded(job, QStringLiteral("TAtualizar"));
            std::lock_guard done(m_mutex);
            m_jobsDone = ticket;
            m_wake.notify_all();
        },
        Qt::QueuedConnection);
    m_wake.wait(lock, [&] { return m_stopping || m_jobsDone >= ticket; });
    // False after a stop; ticket 3 posted, then Stop before it runs, leaves m_jobsDone at 2.
    return m_jobsDone >= ticket;
}

} // namespace tk::client
