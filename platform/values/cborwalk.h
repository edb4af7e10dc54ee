#pragma once

// Passing over CBOR items, the encoding of frames, data packets, change batches and dataset files, in
// time linear in their bytes and with a flat stack, however deep a peer nests them.
#include "platform/values/cborreader.h"

#include <QVarLengthArray>

namespace tk::cbor {

// Deeper than anything the system writes (a nested dataset adds two levels); a value nested deeper
// is refused as soon as its bytes show it.
inline constexpr int kMaxNesting = 100;

enum class Passed { Whole, TooDeep, Malformed };

// Moves the reader past its current item and everything inside it, with a loop rather than recursion.
// Each array, map and tag opens one level; opening more than maxLevels around the item's content gives
// TooDeep at once, the reader standing where the level would open. Malformed bytes give Malformed, the
// reader's lastError() naming the fault. visit(reader, level) sees every item, tags included, before
// it is passed (level 0 is the item itself); it may throw, and must not move the reader. The reader is a
// cbor::Reader or a QCborStreamReader.
template<typename Stream, typename Visit>
Passed passItem(Stream& reader, int maxLevels, Visit&& visit)
{
    QVarLengthArray<int, 32> outside; // the level outside each container entered
    int level = 0; // containers entered, and the tags in front of them
    int tags = 0; // tags in front of the current item
    for (;;) {
        if (reader.lastError() != QCborError::NoError)
            return Passed::Malformed;
        const int depth = level + tags;
        visit(reader, depth);
        const bool opens = reader.isTag() || reader.isArray() || reader.isMap();
        if (opens && depth >= maxLevels)
            return Passed::TooDeep;
        if (reader.isTag()) {
            ++tags;
            reader.next(); // onto the tagged item
            continue;
        }
        tags = 0;
        if (reader.isArray() || reader.isMap()) {
            outside.append(level);
            level = depth + 1;
            if (!reader.enterContainer())
                return Passed::Malformed;
        } else if (!reader.next()) {
            return Passed::Malformed;
        }
        // Leave every container that has ended; the item is passed once none is left.
        for (;;) {
            if (reader.lastError() != QCborError::NoError)
                return Passed::Malformed;
            if (outside.isEmpty())
                return Passed::Whole;
            if (reader.hasNext())
                break;
            if (!reader.leaveContainer())
                return Passed::Malformed;
            level = outside.back();
            outside.removeLast();
        }
    }
}

template<typename Stream>
Passed passItem(Stream& reader, int maxLevels)
{
    return passItem(reader, maxLevels, [](const Stream&, int) {});
}

} // namespace tk::cbor
