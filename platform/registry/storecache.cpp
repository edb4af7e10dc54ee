/*
 * Caches parsed stores per file name, each tagged with the file's stat state (device, inode, size,
 * modification and change times). `current` returns the cached store while the state still
 * matches; otherwise it loads the file again, counting each load in `reads`. `written` records
 * this process's own write with the state found afterwards, so that write does not cause a reload.
 * One mutex guards the map, and loading happens outside it.
 */
#include "platform/registry/storecache.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <atomic>
#include <sys/stat.h>

namespace tk::registry::storecache {

namespace {

// Holds everything the cache compares; a file that stat cannot reach is the default state with
// `exists` false.
struct FileState
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileState& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileState stateOf(const QString& fileName)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return {};
    // The nanosecond times and the inode let two same-size writes within one second still compare
    // different.
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

struct Entry
{
    FileState state;
    std::shared_ptr<const RegistryStore> store;
};

QMutex mutex;
QHash<QString, Entry> entries;
std::atomic<quint64> reads{0};

} // namespace

std::shared_ptr<const RegistryStore> current(const QString& fileName)
{
    // Looked at before the file is read: a change made meanwhile is then seen at the next look.
    const FileState state = stateOf(fileName);
    {
        const QMutexLocker locker(&mutex);
        const auto at = entries.constFind(fileName);
        // A missing file also matches its cached empty store until the file appears.
        if (at != entries.cend() && at->state == state)
            return at->store;
    }
    // Two threads may both load the same file here; the insert that comes last is kept.
    auto store = std::make_shared<const RegistryStore>(RegistryStore::load(fileName));
    ++reads;
    const QMutexLocker locker(&mutex);
    entries.insert(fileName, Entry{state, store});
    return store;
}

void written(const QString& fileName, std::shared_ptr<const RegistryStore> store)
{
    // Stats the file after the write, so the cache entry matches the file as it now stands.
    const FileState state = stateOf(fileName);
    const QMutexLocker locker(&mutex);
    entries.insert(fileName, Entry{state, std::move(store)});
}

quint64 readsSoFar() { return reads; }

} // namespace tk::registry::storecache
