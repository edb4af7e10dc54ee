#include "platform/remoting/cborcheck.h"

#include "platform/remoting/remoteerror.h"
#include "platform/remoting/repeatedkeys.h"
#include "platform/values/cborwalk.h"

#include <limits>

namespace tk::remoting {

namespace {

[[noreturn]] void refuse(const QString& what)
{
    throw RemoteError(QStringLiteral("Malformed value: %1").arg(what), hresult::InvalidData);
}

// Every item of every frame and batch passes here: one test, seldom true, decides whether to look closer.
void checkInteger(const cbor::Reader& reader)
{
    constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
    // The reader holds -n as n, and -2^64 as 0: n - 1 wraps round to beyond the largest.
    // Bitwise on purpose: no branch for the common case.
    const bool beyond = (int(reader.isUnsignedInteger()) & int(reader.toUnsignedInteger() > largest))
        | (int(reader.isNegativeInteger()) & int(quint64(reader.toNegativeInteger()) - 1 > largest));
    if (!beyond) [[likely]]
        return;
    if (reader.isUnsignedInteger())
        refuse(QStringLiteral("integer %1 outside 64 bits").arg(reader.toUnsignedInteger()));
    refuse(QStringLiteral("a negative integer outside 64 bits"));
}

} // namespace

CborForm checkCborItem(const QByteArray& bytes, qint64 maxItems, bool keysOnce)
{
    cbor::Reader reader(bytes);
    const qint64 budget = maxItems >= 0 ? maxItems : std::numeric_limits<qint64>::max();
    qint64 items = 0;
    RepeatedKeys keys;
    const auto passed = cbor::passItem(reader, cbor::kMaxNesting, [&](const cbor::Reader& r, int level) {
        if (++items > budget) [[unlikely]]
            refuse(QStringLiteral("more than %1 items in one message").arg(maxItems));
        checkInteger(r);
        if (keysOnce && !keys.visit(r, level)) [[unlikely]]
            refuse(QStringLiteral("the key %1 twice in one map").arg(keys.lastKey()));
    });
    if (passed == cbor::Passed::TooDeep)
        refuse(QStringLiteral("lists, maps and tags nested more than %1 deep").arg(cbor::kMaxNesting));
    return {passed == cbor::Passed::Whole, reader.lastError(), reader.currentOffset()};
}

} // namespace tk::remoting
