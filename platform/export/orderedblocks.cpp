/*
 * Shares the blocks' work through an atomic counter: helper threads and the caller claim block
 * numbers, store finished bytes under a mutex, and the caller takes them in order. The first
 * exception from make is kept and raised from take.
 */
#include "platform/export/orderedblocks.h"

#include <QMutex>
#include <QScopeGuard>
#include <QThread>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <exception>
#include <vector>

namespace tk::exporting {

namespace {

struct Blocks
{
    explicit Blocks(int count, const std::function<QByteArray(int)>& make)
        : count(count)
        , make(make)
        , bytes(size_t(count))
        , done(size_t(count), false)
    {
    }

    // Makes the next block nobody has taken; false when none is left.
    bool makeNext()
    {
        // fetch_add gives each number to exactly one thread; a number at or past count means
        // nothing is left.
        const int block = next.fetch_add(1);
        if (block >= count)
            return false;
        QByteArray made;
        std::exception_ptr failed;
        try {
            made = make(block);
        } catch (...) {
            failed = std::current_exception();
        }
        QMutexLocker lock(&mutex);
        bytes[size_t(block)] = std::move(made);
        // Marked done even when make threw, so a thread waiting for this block wakes instead of
        // waiting forever.
        done[size_t(block)] = true;
        if (failed && !error)
            error = failed;
        ready.wakeAll();
        return true;
    }

    QByteArray take(int block)
    {
        for (;;) {
            {
                QMutexLocker lock(&mutex);
                if (done[size_t(block)])
                    break;
            }
            // Once nothing is left to claim, the needed block is already in another thread's
            // hands, and marking it done wakes this wait.
            if (!makeNext()) {
                QMutexLocker lock(&mutex);
                while (!done[size_t(block)])
                    ready.wait(&mutex);
                break;
            }
        }
        QMutexLocker lock(&mutex);
        // The failure of any block, not only this one, fails the take, so consume stops at the
        // first take after an error is stored.
        if (error)
            std::rethrow_exception(error);
        // Exchanging frees each block once handed over, so only blocks not yet consumed stay in
        // memory.
        return std::exchange(bytes[size_t(block)], {});
    }

    const int count;
    const std::function<QByteArray(int)>& make;
    std::atomic<int> next{0};
    QMutex mutex;
    QWaitCondition ready;
    std::vector<QByteArray> bytes; // under the mutex, as are done and error
    std::vector<bool> done;
    std::exception_ptr error;
};

} // namespace

void forEachBlockInOrder(int count, const std::function<QByteArray(int)>& make,
                         const std::function<void(const QByteArray&)>& consume)
{
    Blocks blocks(count, make);
    std::vector<QFuture<void>> helpers;
    // The blocks read what make reads: no helper may outlive this call, not even when it fails.
    const auto waitForHelpers = qScopeGuard([&] {
        // Storing count makes every later claim fail, so helpers stop after the blocks they
        // already hold; this runs on return and on exceptions alike.
        blocks.next.store(count);
        for (QFuture<void>& helper : helpers)
            helper.waitForFinished();
    });
    // The caller is a worker itself: 8 ideal threads and 3 blocks give 2 helpers, and a single
    // block or core gives none.
    const int helping = std::min(QThread::idealThreadCount() - 1, count - 1);
    for (int h = 0; h < helping; ++h)
        helpers.push_back(QtConcurrent::run([&blocks] {
            while (blocks.makeNext()) { }
        }));
    for (int b = 0; b < count; ++b)
        consume(blocks.take(b));
}

} // namespace tk::exporting
