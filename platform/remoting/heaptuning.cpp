#include "platform/remoting/heaptuning.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace tk::remoting {

namespace {

// Below the allocator's own ceiling for heap blocks on 64-bit systems; larger frames are rare enough.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
// What a program may keep free at the top of a heap between calls before returning it.
constexpr int kKeptFree = 64 * 1024 * 1024;

} // namespace

void keepLargeBuffersInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
#endif
}

} // namespace tk::remoting
