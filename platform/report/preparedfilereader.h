#pragma once

#include "platform/report/pagemodel.h"

#include <QCborStreamReader>
#include <QHash>

class QFile;

namespace tk::report {

// What opens a prepared-report file, as savePreparedReport writes it.
inline const QString kPreparedMagic = QStringLiteral("taskarion prepared report");
inline constexpr int kPreparedVersion = 1;

// The most a report writes. One page holds a few hundred items of texts that fit on it, far below
// kPageBytes even with a long memo (the reports here take 3 to 12 KB a page); all pages together
// stay below kReportBytes, some thousands of pages, which keeps a file's model in memory within a
// few hundred megabytes. The report as a whole carries one picture, the company logo of its title,
// of at most kPicturePixels: as PNG no more than 4 bytes a pixel and a little (kFixedBytes).
// A page is at most the largest paper the reports print on, and a font at most kLargestFont points.
inline constexpr qint64 kPageBytes = qint64(1) << 20;
inline constexpr qint64 kReportBytes = qint64(64) << 20;
inline constexpr qint64 kFixedBytes = qint64(66) << 20;
inline constexpr qint64 kPicturePixels = 16'000'000;
inline constexpr double kLargestFont = 72;

// Reads a prepared report from the file as it streams in. Anything but what savePreparedReport writes
// is refused, with the same message, as soon as it is met: the file is never read whole unless it is
// one, one larger than its page count allows is refused once its header has been read, and a page
// that holds more than a page can is refused while it is read. A picture is decoded once however
// often it is repeated, and only while the pictures stay within kPicturePixels together.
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
    QByteArray bytes(qint64 maxBytes);
    double number();
    qint64 integer(qint64 lowest, qint64 highest);
    bool boolean();

    void readHeader(PreparedReport& report);
    Page readPage();
    PageItem readItem();
    QRectF readRect();
    QImage readPicture();
    OutlineEntry readOutlineEntry(int pageCount);
    // What the page being read may still take; pictures read the first time are not counted.
    qint64 pageBytesLeft() const;

    QFile& m_file;
    QString m_path;
    QCborStreamReader m_cbor;
    qint64 m_pageStart = 0;
    qint64 m_pagePictureBytes = 0;
    qint64 m_reportBytesLeft = kReportBytes;
    qint64 m_pictureBytesLeft = kFixedBytes;
    QHash<QByteArray, QImage> m_pictures;
    qint64 m_pixelsLeft = kPicturePixels;
};

} // namespace tk::report
