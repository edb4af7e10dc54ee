#pragma once

#include "platform/registry/registrystore.h"

#include <memory>

namespace tk::registry::storecache {

// The settings files this process has read, each kept until the file changes on disk: a program reads
// its settings once, not once per key it opens. A file is judged changed by its inode, size and
// modification and change times; a writer replaces the file through a rename, so its every write gives
// a new inode and is seen at the next look.

// The store the file now holds: the one read before when the file has not changed since, else read
// again. Throws RegistryError as RegistryStore::load does.
std::shared_ptr<const RegistryStore> current(const QString& fileName);

// This process has just written `store` to the file, under the lock that keeps other writers out.
void written(const QString& fileName, std::shared_ptr<const RegistryStore> store);

// How many times this process has read a settings file: the tests watch that opening keys reads none again.
quint64 readsSoFar();

} // namespace tk::registry::storecache
