#include "platform/remoting/cborcheck.h"

#include "platform/remoting/remoteerror.h"
#include "platform/values/cborwalk.h"

#include <limits>

namespace tk::remoting {

namespace {

[[noreturn]] void refuse(const QString& what)
{
    throw RemoteError(QStringLiteral("Malformed value: %1").arg(what), hresult::InvalidData);
}

void checkInteger(const cbor::Reader& reader)
{
    if (reader.isUnsignedInteger() && reader.toUnsignedInteger() > quint64(std::numeric_limits<qint64>::max()))
        refuse(QStringLiteral("integer %1 outside 64 bits").arg(reader.toUnsignedInteger()));
    if (reader.isNegativeInteger()) {
        // The reader holds -n as n, and -2^64 as 0.
        const quint64 magnitude = quint64(reader.toNegativeInteger());
        if (magnitude == 0 || magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            refuse(QStringLiteral("a negative integer outside 64 bits"));
    }
}

} // namespace

void checkCborItem(const QByteArray& bytes, qint64 maxItems)
{
    cbor::Reader reader(bytes);
    qint64 items = 0;
    const auto passed = cbor::passItem(reader, cbor::kMaxNesting, [&](const cbor::Reader& r, int) {
        if (maxItems >= 0 && ++items > maxItems)
            refuse(QStringLiteral("more than %1 items in one message").arg(maxItems));
        checkInteger(r);
    });
    if (passed == cbor::Passed::TooDeep)
        refuse(QStringLiteral("lists, maps and tags nested more than %1 deep").arg(cbor::kMaxNesting));
    // Malformed CBOR is left to the decoder, which names the fault.
}

} // namespace tk::remoting
