#pragma once

#include "platform/report/pagemodel.h"

#include <QCborStreamReader>

class QFile;

namespace tk::report {

// What opens a prepared-report file, as savePreparedReport writes it.
inline const QString kPreparedMagic = QStringLiteral("taskarion prepared report");
inline constexpr int kPreparedVersion = 1;

// The most a report writes. One page holds a few hundred items of texts that fit on it, far below
// kPageBytes even with a long memo. The report as a whole carries at most one picture, the company
// logo of its title, of at most 16 million pixels: as PNG no more than 4 bytes a pixel and a little.
inline constexpr qint64 kPageBytes = qint64(1) << 20;
inline constexpr qint64 kFixedBytes = qint64(66) << 20;

// Reads a prepared report from the file as it streams in. Anything but what savePreparedReport writes
// is refused, with the same message, as soon as it is met: the file is never read whole unless it is
// one, and one larger than its page count allows is refused once its header has been read.
class PreparedFileReader
{
public:
    PreparedFileReader(QFile& file, const QString& path);
    PreparedReport read();

private:
    [[noreturn]] void refuse() const;
    void require(bool ok) const
    {
        if (!ok)
            refuse();
    }
    qint64 enterArray();
    qint64 enterMap();
    void leave();
    void key(QLatin1String expected);
    QString readKey();
    QString text(qint64 maxBytes);
    QByteArray bytes();
    double number();
    qint64 integer(qint64 lowest, qint64 highest);
    bool boolean();

    void readHeader(PreparedReport& report);
    Page readPage();
    PageItem readItem();
    OutlineEntry readOutlineEntry(int pageCount);

    QFile& m_file;
    QString m_path;
    QCborStreamReader m_cbor;
};

} // namespace tk::report
