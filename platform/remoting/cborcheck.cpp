#include "platform/remoting/cborcheck.h"

#include "platform/remoting/remoteerror.h"

#include <QCborStreamReader>
#include <limits>

namespace tk::remoting {

namespace {

// Deeper than any packet the system sends, and shallow enough for the stack.
constexpr int kMaxDepth = 1024;

[[noreturn]] void refuse(const QString& what)
{
    throw RemoteError(QStringLiteral("Malformed value: %1").arg(what), hresult::InvalidData);
}

class Walk
{
public:
    Walk(const QByteArray& bytes, qint64 maxItems)
        : m_reader(bytes)
        , m_maxItems(maxItems)
    {
    }

    void item(int depth)
    {
        if (depth > kMaxDepth || m_reader.lastError() != QCborError::NoError)
            return; // the decoder names the fault
        if (m_maxItems >= 0 && ++m_items > m_maxItems)
            refuse(QStringLiteral("more than %1 items in one message").arg(m_maxItems));
        switch (m_reader.type()) {
        case QCborStreamReader::UnsignedInteger:
            if (m_reader.toUnsignedInteger() > quint64(std::numeric_limits<qint64>::max()))
                refuse(QStringLiteral("integer %1 outside 64 bits").arg(m_reader.toUnsignedInteger()));
            m_reader.next();
            break;
        case QCborStreamReader::NegativeInteger: {
            // The reader holds -n as n, and -2^64 as 0.
            const quint64 magnitude = quint64(m_reader.toNegativeInteger());
            if (magnitude == 0 || magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
                refuse(QStringLiteral("a negative integer outside 64 bits"));
            m_reader.next();
            break;
        }
        case QCborStreamReader::Array:
        case QCborStreamReader::Map:
            if (!m_reader.enterContainer())
                return;
            while (m_reader.lastError() == QCborError::NoError && m_reader.hasNext())
                item(depth + 1);
            if (m_reader.lastError() == QCborError::NoError)
                m_reader.leaveContainer();
            break;
        case QCborStreamReader::Tag:
            m_reader.next();
            item(depth + 1);
            break;
        default: m_reader.next(); break;
        }
    }

private:
    QCborStreamReader m_reader;
    qint64 m_maxItems;
    qint64 m_items = 0;
};

} // namespace

void checkCborItem(const QByteArray& bytes, qint64 maxItems) { Walk(bytes, maxItems).item(0); }

} // namespace tk::remoting
