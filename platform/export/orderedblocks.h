#pragma once

#include <QByteArray>
#include <functional>

namespace tk::exporting {

// Makes `count` numbered blocks of bytes on the pool's threads and on the calling thread, and hands
// them to `consume` on the calling thread in order. While the block it needs next is not ready, the
// calling thread makes the next block nobody has taken instead of waiting, so a pool held up by a busy
// machine never leaves it idle. An exception from `make` or `consume` reaches the caller once no
// thread works on a block any more.
void forEachBlockInOrder(int count, const std::function<QByteArray(int block)>& make,
                         const std::function<void(const QByteArray& bytes)>& consume);

} // namespace tk::exporting
