/*
 * Writes a prepared report to a CBOR file and reads it back. Each page item becomes a map with
 * short keys, with its picture stored as PNG bytes. The root holds the header fields, pages and
 * outline in the order the reader checks them. Loading opens the file and leaves all checking to
 * PreparedFileReader.
 */
#include "platform/report/preparedfile.h"
#include "platform/report/preparedfilereader.h"
#include "platform/report/reporterror.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace tk::report {

namespace {

QCborArray rectOf(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
// An unset colour is written as an empty string, which the reader turns back into an unset colour.
QString colorOf(const QColor& c) { return c.isValid() ? c.name(QColor::HexArgb) : QString(); }

QCborMap itemOf(const PageItem& i)
{
    QCborMap m;
    m[QLatin1String("k")] = int(i.kind);
    m[QLatin1String("r")] = rectOf(i.rect);
    // The text, value and picture keys are written only when present; every other key is always
    // written, as the reader requires.
    if (!i.text.isEmpty())
        m[QLatin1String("t")] = i.text;
    if (i.value.kind != values::ShownValue::Kind::None)
        m[QLatin1String("v")] =
            QCborArray{int(i.value.kind), i.value.value, i.value.decimals, i.value.grouped, i.value.currency};
    m[QLatin1String("f")] = QCborArray{i.font.family, i.font.pointSize, i.font.bold, i.font.italic, i.font.underline};
    m[QLatin1String("a")] = int(i.align);
    m[QLatin1String("w")] = i.wordWrap;
    m[QLatin1String("c")] = colorOf(i.color);
    m[QLatin1String("b")] = colorOf(i.background);
    m[QLatin1String("fr")] = i.frame;
    m[QLatin1String("lw")] = i.lineWidth;
    m[QLatin1String("ru")] = int(i.rule);
    m[QLatin1String("ck")] = i.checked;
    if (!i.picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // PNG is the only format the reader decodes.
        i.picture.save(&buffer, "PNG");
        m[QLatin1String("p")] = png;
    }
    return m;
}

} // namespace

void savePreparedReport(const PreparedReport& report, const QString& path)
{
    QCborArray pages;
    for (const Page& page : report.pages) {
        QCborArray items;
        for (const PageItem& item : page.items)
            items.append(itemOf(item));
        pages.append(QCborMap{{QLatin1String("w"), page.size.width()},
                              {QLatin1String("h"), page.size.height()},
                              {QLatin1String("items"), items}});
    }
    QCborArray outline;
    for (const OutlineEntry& e : report.outline)
        outline.append(QCborArray{e.text, e.level, e.page, e.y});
    // The reader takes these six entries one by one in exactly this order and refuses any other.
    const QCborMap root{{QLatin1String("magic"), kPreparedMagic},
                        {QLatin1String("version"), kPreparedVersion},
                        {QLatin1String("title"), report.title},
                        {QLatin1String("preview"),
                         QCborArray{report.preview.maximized, report.preview.pageWidthZoom,
                                    report.preview.outlineVisible, report.preview.findEnabled}},
                        {QLatin1String("pages"), pages},
                        {QLatin1String("outline"), outline}};
    QSaveFile file(path);
    // Any failure, from opening to the final commit, throws with the file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(QCborValue(root).toCbor()) < 0 || !file.commit())
        throw ReportError(QStringLiteral("Cannot write file '%1': %2").arg(path, file.errorString()));
}

qint64 preparedReportSizeLimit(qint64 pageCount)
{
    // kReportBytes / kPageBytes is 64, so the limit is 66 MiB plus 1 MiB for each page up to 64
    // pages. Ten pages allow 76 MiB, any count from 64 up allows 130 MiB, and a negative count
    // allows 66 MiB.
    return kFixedBytes + std::clamp<qint64>(pageCount, 0, kReportBytes / kPageBytes) * kPageBytes;
}

PreparedReport loadPreparedReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot read file '%1': %2").arg(path, file.errorString()));
    // The file stays open while the reader streams from it, and its size bounds every length the
    // reader accepts.
    return PreparedFileReader(file, path).read();
}

} // namespace tk::report
