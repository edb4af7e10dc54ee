#pragma once

// Passing over CBOR items, the encoding of frames, data packets, change batches and dataset files, in
// time linear in their bytes and with a flat stack, however deep a peer nests them.
#include "platform/values/cborreader.h"

#include <QVarLengthArray>
#include <utility>

namespace tk::cbor {

// Deeper than anything the system writes (a nested dataset adds two levels); a value nested deeper
// is refused as soon as its bytes show it.
inline constexpr int kMaxNesting = 100;

enum class Passed { Whole, TooDeep, Malformed };

// Moves the reader past its current item and everything inside it, with a loop rather than recursion.
// Each array, map and tag opens one level; opening more than maxLevels around the item's content gives
// TooDeep at once, the reader standing where the level would open. Malformed bytes give Malformed, the
// reader's lastError() naming the fault. visit(reader, level) sees every item, tags included, before
// it is passed (level 0 is the item itself); it may throw, and must not move the reader.
template<typename Visit>
Passed passItem(Reader& reader, int maxLevels, Visit&& visit)
{
    if (reader.m_error != QCborError::NoError)
        return Passed::Malformed;
    // Every frame and batch is passed whole before it is read: rather than step the reader item by item
    // (next(), enterContainer(), leaveContainer()), this keeps the position, the head and the items left
    // in the innermost container at hand, and puts the reader on each item only for visit. The reader
    // ends where the steps would end it: past the item, or at the byte and with the error they stop at
    // (without the containers entered here, which nobody leaves after that).
    struct Outside
    {
        qint64 left; // items left in the container; -1 until a break
        int level;
    };
    QVarLengthArray<Outside, kMaxNesting> outside; // of each container entered here, at most maxLevels
    qint64 left = 0; // in the innermost container entered here
    const QByteArrayView bytes = reader.m_bytes;
    qint64 pos = reader.m_pos;
    Reader::Head head = reader.m_head;
    int level = 0; // containers entered, and the tags in front of them
    int tags = 0; // tags in front of the current item
    for (;;) {
        const int depth = level + tags;
        bool passed = true; // an item or a container; not a tag, nor a container's head
        if (head.type == QCborStreamReader::Invalid) {
            if (outside.isEmpty() || tags > 0) { // where an item should be, none
                reader.stand(pos, head);
                visit(std::as_const(reader), depth);
                return Passed::Malformed;
            }
            if (left < 0)
                pos += 1; // the break
            left = outside.back().left;
            level = outside.back().level;
            outside.removeLast();
        } else {
            reader.stand(pos, head);
            visit(std::as_const(reader), depth);
            switch (head.major) {
            case Reader::Tag:
                if (depth >= maxLevels)
                    return Passed::TooDeep;
                ++tags;
                passed = false;
                pos += head.size;
                break;
            case Reader::Array:
            case Reader::Map:
                if (depth >= maxLevels)
                    return Passed::TooDeep;
                outside.append({left, level});
                left = head.indefinite ? -1 : qint64(head.major == Reader::Map ? 2 * head.arg : head.arg);
                level = depth + 1;
                tags = 0;
                passed = false;
                pos += head.size;
                break;
            case Reader::Bytes:
            case Reader::Text:
                if (head.indefinite) {
                    if (!reader.passString(nullptr))
                        return Passed::Malformed;
                    pos = reader.m_pos;
                } else {
                    pos += head.size + qint64(head.arg);
                }
                break;
            default: pos += head.size; break;
            }
        }
        if (passed) {
            tags = 0;
            if (outside.isEmpty()) {
                reader.m_pos = pos;
                reader.consumed();
                reader.preparse();
                return reader.m_error == QCborError::NoError ? Passed::Whole : Passed::Malformed;
            }
            if (left > 0)
                --left;
        }
        // The next head, or the end of a container.
        if (outside.isEmpty()) { // past a tag in front of the item
            reader.m_pos = pos;
            reader.preparse();
            if (reader.m_error != QCborError::NoError)
                return Passed::Malformed;
            head = reader.m_head;
        } else if (Reader::endsAt(bytes, pos, left)) {
            head.type = QCborStreamReader::Invalid;
        } else if (const QCborError::Code error = Reader::readHead(bytes, pos, true, head);
                   error != QCborError::NoError) {
            reader.stand(pos, head);
            reader.fail(error);
            return Passed::Malformed;
        }
    }
}

inline Passed passItem(Reader& reader, int maxLevels)
{
    return passItem(reader, maxLevels, [](const Reader&, int) {});
}

} // namespace tk::cbor
