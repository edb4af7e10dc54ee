#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace tk::fuzz {

// Stops the run, leaving the input behind, when a reader breaks its own promise.
inline void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A file of that name in a folder that lasts as long as the harness runs.
QString scratchPath(const QString& name);

// Writes the input to the scratch file of that name, for a reader that takes a path; returns the path.
QString writeInput(const QString& name, const uint8_t* data, size_t size);

} // namespace tk::fuzz
