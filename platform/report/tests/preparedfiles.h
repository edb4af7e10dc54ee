/*
 * Builds prepared-report files for the load tests: a small valid report, its saved bytes, a sparse
 * file whose first text claims a given length, and cases that each change one field of a valid
 * file. Every file starts from a report saved with savePreparedReport and read back as bytes. Most
 * cases decode those bytes as CBOR, change one field and encode again. firstItem and setFirstItem
 * reach the first item of the first page for the cases that change one item's field.
 */
#pragma once

#include "platform/report/preparedfile.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

// Prepared-report files as a user may be handed them: one the system saved, and others that only
// look like one.
namespace preparedfiles {

// A small report of one page: a framed text, a picture and an outline entry.
inline tk::report::PreparedReport onePage(const QString& text = QStringLiteral("Order 1"))
{
    tk::report::PreparedReport report;
    report.title = QStringLiteral("Orders");
    tk::report::Page page{QSizeF(210, 297), {}};
    tk::report::PageItem item;
    item.rect = QRectF(10, 10, 80, 6);
    item.text = text;
    item.frame = int(tk::report::FrameLine::All);
    page.items.push_back(item);
    tk::report::PageItem picture;
    picture.kind = tk::report::PageItem::Kind::Picture;
    picture.rect = QRectF(10, 20, 30, 10);
    // A 12 x 4 pixel picture drawn into a 30 x 10 mm rectangle.
    picture.picture = QImage(12, 4, QImage::Format_ARGB32);
    picture.picture.fill(Qt::darkBlue);
    page.items.push_back(picture);
    report.pages.push_back(page);
    // The entry points at the only page, 0; the case that sets the third value to 5 points past
    // it.
    report.outline.push_back({QStringLiteral("Order 1"), 0, 0, 10});
    return report;
}

inline QByteArray savedBytes(const tk::report::PreparedReport& report, const QString& path)
{
    tk::report::savePreparedReport(report, path);
    QFile file(path);
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
    // value. A failed open reads as empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // ASSERT in a void helper ends only the helper, not the calling test.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A report as the system saves it, but for a text of `length` zero characters in its first page,
// after which come `emptyPages` pages without items: the file is sparse, so that it takes no disk,
// and it is well formed from its first byte to its last.
inline void writeWithLongText(const QString& path, qint64 length, int emptyPages = 0)
{
    // A text found nowhere else in onePage, whose CBOR encoding can be searched for in the saved
    // bytes.
    const QString marker = QStringLiteral("@@@@@@@@");
    tk::report::PreparedReport report = onePage(marker);
    for (int i = 0; i < emptyPages; ++i)
        report.pages.push_back({QSizeF(210, 297), {}});
    const QByteArray bytes = savedBytes(report, path);
    const QByteArray encoded = QCborValue(marker).toCbor();
    // indexOf finds the first match, the item's text.
    const qsizetype at = bytes.indexOf(encoded);
    ASSERT_GE(at, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.left(at));
    // The bytes before the text are written unchanged, then a 9-byte header claiming length
    // characters.
    char header[9] = {char(0x7b)}; // a text string with a 64-bit length
    qToBigEndian<quint64>(quint64(length), header + 1);
    file.write(header, sizeof header);
    // Seeking past the end leaves a gap that reads as zero bytes, which stand for the claimed
    // characters without being written.
    ASSERT_TRUE(file.seek(file.pos() + length));
    // The rest of the structure follows the gap, so the file decodes as before except for the
    // text's length.
    file.write(bytes.mid(at + encoded.size()));
}

// Changes one part of the saved report's structure, in place, so that its keys keep their order.
inline QByteArray changed(const QByteArray& valid, const std::function<void(QCborMap& root)>& change)
{
    // Decodes the whole file into its root map, lets the caller change it and encodes it again.
    QCborMap root = QCborValue::fromCbor(valid).toMap();
    change(root);
    return QCborValue(root).toCbor();
}

inline QCborMap firstItem(const QCborMap& root)
{
    // A missing key or a wrong type gives an empty value at that step, so the result is then an
    // empty map.
    return root.value(QLatin1String("pages"))
        .toArray()
        .at(0)
        .toMap()
        .value(QLatin1String("items"))
        .toArray()
        .at(0)
        .toMap();
}

inline void setFirstItem(QCborMap& root, const QCborMap& item)
{
    // toArray and toMap return copies, so each level is changed and assigned back, from the item
    // up to the root.
    QCborArray pages = root.value(QLatin1String("pages")).toArray();
    QCborMap page = pages.at(0).toMap();
    QCborArray items = page.value(QLatin1String("items")).toArray();
    items[0] = item;
    page[QLatin1String("items")] = items;
    pages[0] = page;
    root[QLatin1String("pages")] = pages;
}

// Files that open as a prepared report does, then hold something the system never writes.
struct GarbageCase
{
    const char* name;
    // make receives the saved bytes and returns the bytes to write.
    std::function<QByteArray(const QByteArray& valid)> make;
    friend void PrintTo(const GarbageCase& c, std::ostream* os) { *os << c.name; }
};

inline std::vector<GarbageCase> headerValidGarbage()
{
    // key and value are captured by copy, so the returned case outlives this call. The inner
    // lambda runs at once, so it may capture by reference.
    const auto withItem = [](const char* key, QCborValue value) {
        return [=](const QByteArray& valid) {
            return changed(valid, [&](QCborMap& root) {
                QCborMap item = firstItem(root);
                item[QLatin1String(key)] = value;
                setFirstItem(root, item);
            });
        };
    };
    return {
        {"OtherKeysAfterTheHeader",
         [](const QByteArray& valid) {
             // Keeps only magic and version from the saved map, and puts a key of its own in place
             // of pages.
             QCborMap root = QCborValue::fromCbor(valid).toMap();
             return QCborValue(QCborMap{{QLatin1String("magic"), root.value(QLatin1String("magic"))},
                                        {QLatin1String("version"), root.value(QLatin1String("version"))},
                                        {QLatin1String("rows"), QCborArray{1, 2, 3}}})
                 .toCbor();
         }},
        {"PagesThatAreNoPages",
         [](const QByteArray& valid) {
             // pages holds numbers instead of page maps.
             return changed(valid, [](QCborMap& root) { root[QLatin1String("pages")] = QCborArray{1, 2, 3}; });
         }},
        {"NoPageAtAll",
         [](const QByteArray& valid) {
             return changed(valid, [](QCborMap& root) {
                 // The outline is emptied as well, so that no entry points at a page that is gone.
                 root[QLatin1String("pages")] = QCborArray();
                 root[QLatin1String("outline")] = QCborArray();
             });
         }},
        {"AnItemOfAnUnknownKind", withItem("k", 99)},
        {"ATextWhereAPlaceBelongs", withItem("r", QStringLiteral("here"))},
        {"APictureThatIsNoPicture", withItem("p", QByteArray("not a picture"))},
        {"AnItemWithAKeyOfItsOwn", withItem("zz", true)},
        {"AValueOfAnUnknownKind", withItem("v", QCborArray{9, 1.0, 2, false, QString()})},
        {"AValueOfTooManyDecimals", withItem("v", QCborArray{1, 1.0, 99, false, QString()})},
        {"AValueThatIsNoNumber", withItem("v", QCborArray{1, QStringLiteral("ten"), 2, false, QString()})},
        {"AnOutlineEntryBeyondTheLastPage",
         [](const QByteArray& valid) {
             return changed(valid, [](QCborMap& root) {
                 root[QLatin1String("outline")] = QCborArray{QCborArray{QStringLiteral("Order 1"), 0, 5, 10.0}};
             });
         }},
        {"TrailingBytes", [](const QByteArray& valid) { return valid + QByteArray("\x01\x02\x03", 3); }},
        {"APageOfAHugeWidth",
         [](const QByteArray& valid) {
             return changed(valid, [](QCborMap& root) {
                 QCborArray pages = root.value(QLatin1String("pages")).toArray();
                 QCborMap page = pages.at(0).toMap();
                 // A page width of 1e300 mm.
                 page[QLatin1String("w")] = 1e300;
                 pages[0] = page;
                 root[QLatin1String("pages")] = pages;
             });
         }},
        {"APageLargerThanAnyPaper",
         [](const QByteArray& valid) {
             return changed(valid, [](QCborMap& root) {
                 QCborArray pages = root.value(QLatin1String("pages")).toArray();
                 QCborMap page = pages.at(0).toMap();
                 // 2970 mm, ten times the height of the saved page.
                 page[QLatin1String("h")] = 2970.0;
                 pages[0] = page;
                 root[QLatin1String("pages")] = pages;
             });
         }},
        {"ARectangleFarOffThePaper", withItem("r", QCborArray{1e300, 10.0, 80.0, 6.0})},
        {"ARectangleOfANegativeSize", withItem("r", QCborArray{100.0, 10.0, -80.0, 6.0})},
        {"AFontOfAHugeSize", withItem("f", QCborArray{QStringLiteral("Arial"), 1e6, false, false, false})},
        {"ALineOfAHugeWidth", withItem("lw", 1e300)},
        {"AKindWrittenAsMinusTwoToThe64",
         [](const QByteArray& valid) {
             // CBOR's -2^64: major type 1 with the largest 64-bit argument; Qt cannot write it.
             QByteArray bytes = valid;
             // The splice relies on the first item's k entry matching these three bytes.
             const qsizetype at = bytes.indexOf(QByteArray("\x61k\x00", 3));
             // A missing match is reported, but the lambda goes on.
             EXPECT_GE(at, 0);
             return bytes.replace(at, 3, QByteArray("\x61k\x3b\xff\xff\xff\xff\xff\xff\xff\xff", 11));
         }},
        {"AKindBelowZero", withItem("k", -1)},
    };
}

} // namespace preparedfiles
