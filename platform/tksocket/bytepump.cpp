/*
 * Copies bytes from one device to another in chunks. Copying is driven by the source's readyRead
 * and the destination's bytesWritten, so it stops while the destination has a backlog and resumes
 * as that backlog drains. pump keeps the backlog limit, while drain ignores it to pass on the last
 * bytes once the source has closed.
 */
#include "platform/tksocket/bytepump.h"

#include "platform/remoting/streamsocket.h"

#include <QIODevice>
#include <limits>

namespace tk::tksocket {

namespace {
constexpr qint64 kChunk = 256 * 1024;
// The limit is tested before each read, so the backlog can pass it by up to one chunk: at 1000 KiB
// unsent, another 256 KiB chunk is still written, giving 1256 KiB.
constexpr qint64 kBacklogLimit = 1024 * 1024;
} // namespace

BytePump::BytePump(QIODevice* from, QIODevice* to, QObject* parent)
    : QObject(parent)
    , m_from(from)
    , m_to(to)
{
    connect(from, &QIODevice::readyRead, this, &BytePump::pump);
    // Resuming on bytesWritten is what restarts copying after the limit stopped it, since no new
    // readyRead comes for bytes already buffered.
    connect(to, &QIODevice::bytesWritten, this, &BytePump::pump);
}

void BytePump::pump() { copy(kBacklogLimit); }

void BytePump::drain() { copy(std::numeric_limits<qint64>::max()); }

void BytePump::copy(qint64 limit)
{
    bool wrote = false;
    while (m_from->bytesAvailable() > 0 && m_to->bytesToWrite() < limit) {
        const QByteArray chunk = m_from->read(kChunk);
        if (chunk.isEmpty())
            break;
        m_to->write(chunk);
        wrote = true;
    }
    if (wrote)
        tk::remoting::streamsocket::flush(m_to);
}

} // namespace tk::tksocket
