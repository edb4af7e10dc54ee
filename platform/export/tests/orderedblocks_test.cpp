// Blocks made on several threads reach the writer in order, and a failure on any thread reaches the
// caller only once no thread still works on a block.
#include "platform/export/orderedblocks.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

using tk::exporting::forEachBlockInOrder;

namespace {

// Blocks that take longer the lower their number, so that later ones are ready first.
QByteArray slowBlock(int block, int count)
{
    QThread::usleep(unsigned((count - block) % 7) * 200);
    return QByteArray::number(block);
}

TEST(OrderedBlocks, EveryBlockReachesTheWriterOnceAndInOrder)
{
    for (const int count : {0, 1, 2, 300}) {
        QList<int> written;
        forEachBlockInOrder(
            count, [&](int block) { return slowBlock(block, count); },
            [&](const QByteArray& bytes) { written << bytes.toInt(); });
        QList<int> expected;
        for (int b = 0; b < count; ++b)
            expected << b;
        EXPECT_EQ(written, expected) << count << " blocks";
    }
}

TEST(OrderedBlocks, AFailureReachesTheCallerAfterEveryThreadHasStopped)
{
    constexpr int kCount = 200;
    for (const bool inWriter : {false, true}) {
        std::atomic<int> working{0};
        int written = 0;
        bool stillWorking = true;
        try {
            forEachBlockInOrder(
                kCount,
                [&](int block) {
                    ++working;
                    QThread::usleep(300);
                    --working;
                    if (!inWriter && block == 20)
                        throw std::runtime_error("out of memory");
                    return QByteArray::number(block);
                },
                [&](const QByteArray&) {
                    if (inWriter && ++written == 20)
                        throw std::runtime_error("disk full");
                });
            ADD_FAILURE() << "no failure reached the caller";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), inWriter ? "disk full" : "out of memory");
            stillWorking = working.load() > 0;
        }
        EXPECT_FALSE(stillWorking) << "a thread still reads what the blocks are made of";
    }
}

} // namespace
