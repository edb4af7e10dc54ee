#include "platform/remoting/repeatedkeys.h"

#include <QHashFunctions>

namespace tk::remoting {

namespace {
// Frames and batches hold a few names per map: a scan beats a hash up to about this many.
constexpr size_t kScannedKeys = 16;
} // namespace

size_t RepeatedKeys::KeyHash::operator()(const Key& k) const
{
    return qHashBits(k.bytes.data(), size_t(k.bytes.size()), size_t(k.number * 31 + k.kind));
}

bool RepeatedKeys::visit(const cbor::Reader& reader, int level)
{
    while (!m_open.empty() && m_open.back().level >= level) {
        m_keys.resize(m_open.back().firstKey);
        m_open.pop_back();
    }
    bool fresh = true;
    // Of a map's items at the level just inside it, every other one is a key; a tag there stands for
    // the item it tags.
    if (!m_open.empty() && m_open.back().level == level - 1 && m_open.back().items++ % 2 == 0)
        fresh = addKey(reader);
    if (reader.isMap())
        m_open.push_back({level, 0, m_keys.size(), nullptr});
    return fresh;
}

bool RepeatedKeys::addKey(const cbor::Reader& reader)
{
    Key key;
    if (reader.isUnsignedInteger() || reader.isNegativeInteger()) {
        key.kind = reader.isUnsignedInteger() ? 0 : 1;
        key.number = reader.toUnsignedInteger();
    } else if (reader.isString() || reader.isByteArray()) {
        key.kind = reader.isString() ? 3 : 2;
        if (!reader.peekStringInPlace(key.bytes)) {
            cbor::Reader chunks = reader; // seldom: a name in chunks is joined on a copy
            QByteArray& joined = m_joined.emplace_back();
            if (!chunks.readString(joined))
                return true; // malformed: the walk says so
            key.bytes = joined;
        }
    } else {
        return true;
    }
    return isNew(key);
}

bool RepeatedKeys::isNew(const Key& key)
{
    OpenMap& map = m_open.back();
    const size_t held = m_keys.size() - map.firstKey;
    if (!map.index && held < kScannedKeys) {
        for (size_t i = map.firstKey; i < m_keys.size(); ++i) {
            if (m_keys[i] == key) {
                m_last = key;
                return false;
            }
        }
    } else {
        if (!map.index)
            map.index = std::make_unique<Index>(m_keys.begin() + qsizetype(map.firstKey), m_keys.end());
        if (!map.index->insert(key).second) {
            m_last = key;
            return false;
        }
    }
    m_keys.push_back(key);
    return true;
}

QString RepeatedKeys::lastKey() const
{
    switch (m_last.kind) {
    case 0: return QString::number(m_last.number);
    case 1:
        return m_last.number == ~quint64(0) ? QStringLiteral("-18446744073709551616")
                                            : QStringLiteral("-%1").arg(m_last.number + 1);
    case 2: return QStringLiteral("h'%1'").arg(QString::fromLatin1(m_last.bytes.toByteArray().toHex()));
    default: return QStringLiteral("\"%1\"").arg(QString::fromUtf8(m_last.bytes));
    }
}

} // namespace tk::remoting
