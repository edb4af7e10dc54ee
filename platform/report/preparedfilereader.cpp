/*
 * Reads a prepared-report file through a QCborStreamReader, checking each value's type, length,
 * range and order as it arrives and throwing one refusal for anything else. read walks the header,
 * pages, items and outline in the fixed order the writer uses. Small helpers enter and leave
 * containers and read texts, bytes, numbers, integers and booleans, each advancing the stream.
 * Byte budgets shared across calls cap each page, all pages together and new pictures, a pixel
 * budget caps decoding, and decoded pictures are kept by their PNG bytes for reuse.
 */
#include "platform/report/preparedfilereader.h"
#include "platform/report/preparedfile.h"
#include "platform/report/reporterror.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <limits>

namespace tk::report {

namespace {

// Longer than any title, font name or colour the reports use; a header cannot hide a huge text in one.
constexpr qint64 kShortText = 4096;
constexpr qint64 kMaxInt = std::numeric_limits<int>::max();
// Far thicker than any rule or frame a report draws.
constexpr double kLargestLine = 10;

// The papers the reports are laid out on, either way round.
double largestPaperSide()
{
    // A default PageSetup is taken as the paper, and its larger side bounds every rect.
    const PageSetup paper;
    return std::max(paper.width, paper.height);
}

bool fitsAKnownPaper(const QSizeF& size)
{
    const PageSetup paper;
    // A page may be that paper either way round, or smaller, with 0.01 mm slack for rounding.
    const double slack = 0.01;
    const auto within = [&](double w, double h) { return size.width() <= w + slack && size.height() <= h + slack; };
    return within(paper.width, paper.height) || within(paper.height, paper.width);
}

} // namespace

PreparedFileReader::PreparedFileReader(QFile& file, const QString& path)
    : m_file(file)
    , m_path(path)
    , m_cbor(&file)
{
}

void PreparedFileReader::refuse() const
{
    throw ReportError(QStringLiteral("File '%1' is not a prepared report").arg(m_path));
}

qint64 PreparedFileReader::enterArray()
{
    // Only arrays and maps that state their length are taken, so every count is known before the
    // contents are read.
    require(m_cbor.isArray() && m_cbor.isLengthKnown());
    const qint64 length = qint64(m_cbor.length());
    require(m_cbor.enterContainer());
    return length;
}

qint64 PreparedFileReader::enterMap()
{
    require(m_cbor.isMap() && m_cbor.isLengthKnown());
    const qint64 length = qint64(m_cbor.length());
    require(m_cbor.enterContainer());
    return length;
}

void PreparedFileReader::leave()
{
    // Leaving requires every element to have been read and no stream error, so an extra element in
    // a container is refused.
    require(!m_cbor.hasNext() && m_cbor.lastError() == QCborError::NoError);
    require(m_cbor.leaveContainer());
}

QString PreparedFileReader::readKey()
{
    require(m_cbor.isString());
    return text(kShortText);
}

void PreparedFileReader::key(QLatin1String expected) { require(readKey() == expected); }

QString PreparedFileReader::text(qint64 maxBytes)
{
    require(m_cbor.isString());
    QString result;
    for (;;) {
        // Never more than the file still holds: a length in the file is no promise of its bytes.
        const qint64 chunk = m_cbor.currentStringChunkSize();
        // maxBytes falls by each chunk, so a text split into many chunks is held to the same
        // total: with a limit of 4096 and chunks of 3000 and 2000, the second chunk is refused.
        require(chunk <= maxBytes && chunk <= m_file.size() - m_cbor.currentOffset());
        const auto piece = m_cbor.readString();
        require(piece.status != QCborStreamReader::Error);
        if (piece.status == QCborStreamReader::EndOfString)
            return result;
        result += piece.data;
        maxBytes -= chunk;
    }
}

QByteArray PreparedFileReader::bytes(qint64 maxBytes)
{
    require(m_cbor.isByteArray());
    QByteArray result;
    for (;;) {
        const qint64 chunk = m_cbor.currentStringChunkSize();
        require(chunk <= maxBytes && chunk <= m_file.size() - m_cbor.currentOffset());
        const auto piece = m_cbor.readByteArray();
        require(piece.status != QCborStreamReader::Error);
        if (piece.status == QCborStreamReader::EndOfString)
            return result;
        result += piece.data;
        maxBytes -= chunk;
    }
}

double PreparedFileReader::number()
{
    double value = 0;
    // Doubles, floats, half floats and unsigned integers up to INT_MAX count as numbers. A
    // negative integer, NaN or infinity is refused.
    if (m_cbor.isDouble())
        value = m_cbor.toDouble();
    else if (m_cbor.isFloat())
        value = double(m_cbor.toFloat());
    else if (m_cbor.isFloat16())
        value = double(m_cbor.toFloat16());
    else if (m_cbor.isUnsignedInteger() && m_cbor.toUnsignedInteger() <= quint64(kMaxInt))
        value = double(m_cbor.toUnsignedInteger());
    else
        refuse();
    require(qIsFinite(value));
    require(m_cbor.next());
    return value;
}

qint64 PreparedFileReader::integer(qint64 lowest, qint64 highest)
{
    qint64 value = 0;
    // An unsigned value must be at most highest, and a negative one must have a magnitude from 1
    // to -lowest. With lowest -1 only -1 passes, and with lowest 0 no negative value does.
    if (m_cbor.isUnsignedInteger() && m_cbor.toUnsignedInteger() <= quint64(highest))
        value = qint64(m_cbor.toUnsignedInteger());
    // The reader gives -2^64 as 0: a magnitude of 0 is no integer of ours.
    else if (const quint64 magnitude = m_cbor.isNegativeInteger() ? quint64(m_cbor.toNegativeInteger()) : 0;
             magnitude != 0 && magnitude <= quint64(-lowest))
        value = -qint64(magnitude);
    else
        refuse();
    // Checked again against both bounds after the branch.
    require(value >= lowest && value <= highest);
    require(m_cbor.next());
    return value;
}

bool PreparedFileReader::boolean()
{
    require(m_cbor.isBool());
    const bool value = m_cbor.toBool();
    require(m_cbor.next());
    return value;
}

PreparedReport PreparedFileReader::read()
{
    PreparedReport report;
    readHeader(report);
    key(QLatin1String("pages"));
    const qint64 pageCount = enterArray();
    // The page count is known before any page is read: a file larger than a report of that many
    // pages can be is refused here. A report has a page at least, its title if nothing else.
    require(pageCount >= 1 && m_file.size() <= preparedReportSizeLimit(pageCount));
    for (qint64 p = 0; p < pageCount; ++p)
        report.pages.push_back(readPage());
    leave();
    key(QLatin1String("outline"));
    const qint64 entries = enterArray();
    for (qint64 e = 0; e < entries; ++e)
        report.outline.push_back(readOutlineEntry(int(pageCount)));
    leave();
    leave();
    // Nothing may follow the root map in the file.
    require(m_cbor.currentOffset() == m_file.size());
    return report;
}

void PreparedFileReader::readHeader(PreparedReport& report)
{
    // The root must have exactly six entries; read handles the last two, pages and outline.
    require(enterMap() == 6);
    key(QLatin1String("magic"));
    require(m_cbor.isString() && text(kShortText) == kPreparedMagic);
    key(QLatin1String("version"));
    // A wrong version gets its own message, unlike every other refusal.
    if (!m_cbor.isUnsignedInteger() || m_cbor.toUnsignedInteger() != quint64(kPreparedVersion))
        throw ReportError(QStringLiteral("File '%1' is a prepared report of another version").arg(m_path));
    require(m_cbor.next());
    key(QLatin1String("title"));
    report.title = text(kShortText);
    key(QLatin1String("preview"));
    require(enterArray() == 4);
    report.preview.maximized = boolean();
    report.preview.pageWidthZoom = boolean();
    report.preview.outlineVisible = boolean();
    report.preview.findEnabled = boolean();
    leave();
}

qint64 PreparedFileReader::pageBytesLeft() const
{
    // Counts the page's bytes so far, minus the bytes of pictures read for the first time. A page
    // that began at offset 1000 and is now at 5000, with a 3000-byte new picture, has used 1000.
    return kPageBytes - (m_cbor.currentOffset() - m_pageStart - m_pagePictureBytes);
}

Page PreparedFileReader::readPage()
{
    // Marks where this page starts and clears its picture bytes before its map is entered.
    m_pageStart = m_cbor.currentOffset();
    m_pagePictureBytes = 0;
    require(enterMap() == 3);
    Page page;
    key(QLatin1String("w"));
    const double width = number();
    key(QLatin1String("h"));
    page.size = QSizeF(width, number());
    require(page.size.width() > 0 && page.size.height() > 0 && fitsAKnownPaper(page.size));
    key(QLatin1String("items"));
    const qint64 items = enterArray();
    for (qint64 i = 0; i < items; ++i) {
        page.items.push_back(readItem());
        // Checked after each item, so a page can overrun its budget by at most one item before it
        // is refused.
        require(pageBytesLeft() >= 0);
    }
    leave();
    leave();
    // What this page used comes out of the budget all pages share, kReportBytes in all.
    const qint64 used = kPageBytes - pageBytesLeft();
    require(used <= m_reportBytesLeft);
    m_reportBytesLeft -= used;
    return page;
}

QRectF PreparedFileReader::readRect()
{
    require(enterArray() == 4);
    const double x = number(), y = number(), w = number(), h = number();
    leave();
    // Within the largest paper, with a little room for the rounding of a layout in millimetres.
    const double side = largestPaperSide() + 1;
    // x and y may start up to 1 mm left of or above the page.
    require(w >= 0 && h >= 0 && x >= -1 && y >= -1 && x + w <= side && y + h <= side);
    return QRectF(x, y, w, h);
}

// A picture repeated on every page is decoded once and shared; only new pictures take from the
// pixel budget, judged by the PNG header before anything is decoded.
QImage PreparedFileReader::readPicture()
{
    require(m_cbor.isByteArray());
    const qint64 at = m_cbor.currentOffset();
    // A repeated picture is not charged to the picture budget, but its bytes stay in the page's
    // count, so it must fit that page. Taking the larger of the two limits lets either kind
    // through this read.
    const QByteArray png = bytes(std::max(m_pictureBytesLeft, pageBytesLeft()));
    if (const auto known = m_pictures.constFind(png); known != m_pictures.constEnd())
        return *known;
    // The bytes a new picture took in the file, its CBOR header included, are charged to the
    // picture budget and left out of the page's count.
    const qint64 size = m_cbor.currentOffset() - at;
    require(size <= m_pictureBytesLeft);
    m_pictureBytesLeft -= size;
    m_pagePictureBytes += size;

    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize pixels = reader.size();
    // The pixel count from the PNG header is charged before decoding, and the decoded image must
    // have exactly that size.
    require(pixels.isValid() && qint64(pixels.width()) * pixels.height() <= m_pixelsLeft);
    m_pixelsLeft -= qint64(pixels.width()) * pixels.height();
    QImage picture;
    require(reader.read(&picture) && !picture.isNull() && picture.size() == pixels);
    m_pictures.insert(png, picture);
    return picture;
}

PageItem PreparedFileReader::readItem()
{
    const qint64 fields = enterMap();
    PageItem item;
    QStringList seen;
    for (qint64 f = 0; f < fields; ++f) {
        const QString name = readKey();
        // Keys may come in any order, but each only once; an unknown key is refused.
        require(!seen.contains(name));
        seen << name;
        if (name == QLatin1String("k")) {
            item.kind = PageItem::Kind(integer(0, int(PageItem::Kind::CheckBox)));
        } else if (name == QLatin1String("r")) {
            item.rect = readRect();
        } else if (name == QLatin1String("t")) {
            // A text may take whatever the page has left.
            item.text = text(pageBytesLeft());
        } else if (name == QLatin1String("v")) {
            require(enterArray() == 5);
            // Kind 0 is refused here; the writer leaves the key out for a value of kind None.
            item.value.kind = values::ShownValue::Kind(integer(1, int(values::ShownValue::Kind::DateTime)));
            item.value.value = number();
            item.value.decimals = int(integer(-1, 15));
            item.value.grouped = boolean();
            item.value.currency = text(kShortText);
            leave();
        } else if (name == QLatin1String("f")) {
            require(enterArray() == 5);
            item.font.family = text(kShortText);
            item.font.pointSize = number();
            require(item.font.pointSize >= 0 && item.font.pointSize <= kLargestFont);
            item.font.bold = boolean();
            item.font.italic = boolean();
            item.font.underline = boolean();
            leave();
        } else if (name == QLatin1String("a")) {
            item.align = Qt::Alignment(int(integer(0, kMaxInt)));
        } else if (name == QLatin1String("w")) {
            item.wordWrap = boolean();
        } else if (name == QLatin1String("c") || name == QLatin1String("b")) {
            const QString colour = text(kShortText);
            // An empty string means an unset colour; anything else must be a name QColor accepts.
            require(colour.isEmpty() || QColor::isValidColorName(colour));
            (name == QLatin1String("c") ? item.color : item.background) = colour.isEmpty() ? QColor() : QColor(colour);
        } else if (name == QLatin1String("fr")) {
            item.frame = int(integer(0, int(FrameLine::All)));
        } else if (name == QLatin1String("lw")) {
            item.lineWidth = number();
            require(item.lineWidth >= 0 && item.lineWidth <= kLargestLine);
        } else if (name == QLatin1String("ru")) {
            // 0 is a single rule and 1 a double.
            item.rule = integer(0, 1) == 1 ? RuleStyle::Double : RuleStyle::Single;
        } else if (name == QLatin1String("ck")) {
            item.checked = boolean();
        } else if (name == QLatin1String("p")) {
            item.picture = readPicture();
        } else {
            refuse();
        }
    }
    // What every item carries; a text, its value and a picture only when there is one.
    for (const char* required : {"k", "r", "f", "a", "w", "c", "b", "fr", "lw", "ru", "ck"})
        require(seen.contains(QLatin1String(required)));
    leave();
    return item;
}

OutlineEntry PreparedFileReader::readOutlineEntry(int pageCount)
{
    require(enterArray() == 4);
    OutlineEntry entry;
    entry.text = text(kShortText);
    entry.level = int(integer(0, kMaxInt));
    // An entry must point at a page that was read; its y may be any finite number.
    entry.page = int(integer(0, pageCount - 1));
    entry.y = number();
    leave();
    return entry;
}

} // namespace tk::report
