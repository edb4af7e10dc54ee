#pragma once

#include "platform/values/cborreader.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

namespace tk::remoting {

// Follows a walk over CBOR items (cbor::passItem's visits, in their order) and finds a map that holds
// one key twice: readers that look a name up would each take another of the two. Integer, text and
// byte-string keys are compared by value, however they are written (in chunks or not); a key of any
// other kind names nothing a reader looks up and is compared with none. Work and memory are linear
// in the keys.
class RepeatedKeys
{
public:
    // The item the walk stands on and its level. False when it is a key its map holds already.
    bool visit(const cbor::Reader& reader, int level);
    // The key visit last refused, for a message.
    QString lastKey() const;

private:
    struct Key
    {
        quint8 kind = 0; // the major type
        quint64 number = 0; // an integer's argument
        QByteArrayView bytes; // a string's
        bool operator==(const Key& other) const
        {
            return kind == other.kind && number == other.number && bytes == other.bytes;
        }
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const;
    };
    using Index = std::unordered_set<Key, KeyHash>;
    struct OpenMap
    {
        int level;
        qint64 items; // keys and values seen
        size_t firstKey; // in m_keys
        std::unique_ptr<Index> index; // once the map holds more keys than are worth a scan
    };

    bool addKey(const cbor::Reader& reader);
    bool isNew(const Key& key);

    std::vector<OpenMap> m_open; // the maps the walk is in, innermost last
    std::vector<Key> m_keys; // of the open maps, in their order
    std::deque<QByteArray> m_joined; // keys written in chunks, joined
    Key m_last;
};

} // namespace tk::remoting
