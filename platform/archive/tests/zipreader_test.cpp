/*
 * Tests the zip reader against archives from four sources: the zip tool, this layer's writer,
 * libzip with any names, and hand-written archives with false sizes. Each refusal test first
 * records the folder state. It then expects an ArchiveError whose text names the archive, entry or
 * folder, and an unchanged state afterwards. Hostile names, damaged bytes, duplicate names,
 * oversized entries and a file meeting a folder of its name must all be refused before any entry
 * lands in the target.
 */
#include "lyingzip.h"
#include "platform/archive/archiveerror.h"
#include "platform/archive/zipreader.h"
#include "platform/archive/zipwriter.h"
#include "ziptesttools.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace tk::archive;
using namespace tk::archive::testing;

namespace {

class ZipReaderTest : public ::testing::Test
{
protected:
    // Declared first because the paths below are built from it, and members are initialised in
    // declaration order.
    QTemporaryDir temp;
    QString archive = temp.filePath("backup.zip");
    QString target = temp.filePath("target");

    void SetUp() override
    {
        // The target starts with a database file the archive replaces and a file no archive holds,
        // so a test can tell a replaced file from one left alone.
        ASSERT_TRUE(QDir().mkpath(target));
        writeFile(target + "/Taskarion.db", "database before the restore");
        writeFile(target + "/keep.txt", "not in the archive");
    }

    // Returns the text of the ArchiveError that f throws, or "no error" when f returns normally;
    // any other exception passes through and fails the test.
    std::string refusalOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const ArchiveError& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(ZipReaderTest, ArchiveMadeByZipToolListsAndExtractsWithItsComment)
{
    const QString source = temp.filePath("source");
    ASSERT_TRUE(QDir().mkpath(source));
    writeFile(source + "/Taskarion.db", "restored database");
    writeFile(source + "/country", "Brazil\nPortugal\n");
    // -j stores the files without their folder, so the entries carry bare names.
    ASSERT_EQ(runTool("zip", {"-q", "-j", archive, source + "/Taskarion.db", source + "/country"}).exitCode, 0);
    // The comment goes in on standard input; the reader is expected to give it back without the
    // trailing newline.
    ASSERT_EQ(runTool("zip", {"-q", "-z", archive}, "Taskarion Backup File\n").exitCode, 0);

    ZipReader reader(archive);
    EXPECT_EQ(reader.comment(), "Taskarion Backup File");
    EXPECT_EQ(reader.entryNames(), (QStringList{"Taskarion.db", "country"}));
    const QList<ZipEntry> entries = reader.entries();
    ASSERT_EQ(entries.size(), 2);
    // "Brazil\nPortugal\n" is 6 + 1 + 8 + 1 = 16 bytes.
    EXPECT_EQ(entries[1].size, 16);
    EXPECT_TRUE(entries[1].modified.isValid());

    EXPECT_EQ(reader.extractAll(target), (QStringList{"Taskarion.db", "country"}));
    // keep.txt is in no archive and must survive, since extraction only moves entries in and never
    // clears the folder.
    EXPECT_EQ(folderState(target),
              (QMap<QString, QByteArray>{{"Taskarion.db", "restored database"},
                                         {"country", "Brazil\nPortugal\n"},
                                         {"keep.txt", "not in the archive"}}));
    // Extracted files are expected to be readable and writable by the owner only.
    EXPECT_EQ(unixMode(target + "/Taskarion.db"), 0600);
    EXPECT_EQ(unixMode(target + "/country"), 0600);
}

TEST_F(ZipReaderTest, OwnArchiveRoundTripsNamesCommentAndBinaryContent)
{
    const QString source = temp.filePath("source");
    ASSERT_TRUE(QDir().mkpath(source));
    QByteArray binary;
    // 300000 bytes ranging over 0 to 250, zero included, so a text-only or truncating path would
    // show.
    for (qint64 i = 0; i < 300000; ++i)
        binary.append(static_cast<char>((i * 7919) % 251));
    writeFile(source + "/Taskarion.db", binary);
    // A name and content outside ASCII check that UTF-8 survives the round trip.
    writeFile(source + QString::fromUtf8("/relatório.txt"), "ç");
    zipFolder(source, archive, {QString::fromUtf8("Cópia\rDate and Time:1"), {}, {}, 5});

    ZipReader reader(archive);
    // The carriage return inside the comment must come back unchanged.
    EXPECT_EQ(reader.comment(), QString::fromUtf8("Cópia\rDate and Time:1"));
    reader.extractAll(target);
    EXPECT_EQ(readFile(target + "/Taskarion.db"), binary);
    EXPECT_EQ(readFile(target + QString::fromUtf8("/relatório.txt")), "ç");
}

struct HostileCase
{
    // Becomes the test's name and its printed form.
    const char* label;
    // Written as the second entry, after a harmless one.
    RawEntry entry;
};

// gtest prints a failing parameter through PrintTo; the label keeps that output short.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.label; }

class HostileEntry : public ZipReaderTest, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(HostileEntry, RefusedBeforeAnythingIsWritten)
{
    // A harmless entry comes first: it must not be written either.
    buildZip(archive, {{"Taskarion.db", "replacement"}, GetParam().entry});
    // The whole temporary folder, archive included, is recorded, so a stray file beside the target
    // would show too.
    const auto before = folderState(temp.path());

    ZipReader reader(archive);
    // The refusal must say the entry cannot be restored and name it.
    const std::string message = refusalOf([&] { reader.extractAll(target); });
    EXPECT_NE(message.find("cannot be restored"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().entry.name.toStdString()), std::string::npos) << message;
    EXPECT_EQ(folderState(temp.path()), before);
    // checkEntryNames alone must refuse as well, without any folder involved.
    EXPECT_NE(refusalOf([&] { reader.checkEntryNames(); }), "no error");
}

// Each name is one the reader must not restore: parent segments with either slash, a folder part,
// a hidden name, absolute paths with or without a drive letter, and a folder entry. The last
// lambda turns each label into the instance's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileEntry,
    ::testing::Values(HostileCase{"ParentFolder", {"../x", "escape"}},
                      HostileCase{"ParentSegmentInside", {"a/../../x", "escape"}},
                      HostileCase{"DotDotAlone", {"..", "escape"}}, HostileCase{"FolderPart", {"a/b", "nested"}},
                      HostileCase{"BackslashFolderPart", {"a\\b", "nested"}},
                      HostileCase{"BackslashParent", {"..\\x", "escape"}}, HostileCase{"Hidden", {".hidden", "hidden"}},
                      HostileCase{"Absolute", {"/tmp/tk-absolute", "absolute"}},
                      HostileCase{"DriveLetter", {"C:x", "absolute"}}, HostileCase{"FolderEntry", {"temp", "", true}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZipReaderTest, DuplicateNamesAreRefused)
{
    // Built with a placeholder name because libzip does not add a second entry of an existing
    // name.
    buildZip(archive, {{"Taskarion.db", "first"}, {"Taskarion.dc", "second"}});
    // The two names are the same length, so patching them keeps every offset in the archive valid.
    QByteArray bytes = readFile(archive);
    bytes.replace("Taskarion.dc", "Taskarion.db"); // local header and central directory alike
    writeFile(archive, bytes);
    const auto before = folderState(target);

    // libzip may refuse such an archive on open already; either way nothing is written.
    const std::string message = refusalOf([&] { ZipReader(archive).extractAll(target); });
    // Only the archive's name is required, since the refusal may come from opening or from the
    // name check.
    EXPECT_NE(message.find("backup.zip"), std::string::npos) << message;
    EXPECT_EQ(folderState(target), before);
}

TEST_F(ZipReaderTest, DamagedFilesAreRefusedOnOpen)
{
    // The comment lengthens the end record, which the truncated case below relies on.
    buildZip(archive, {{"Taskarion.db", QByteArray(5000, 'd')}, {"country", "list"}}, "comment");
    const QByteArray whole = readFile(archive);
    // Cutting 40 bytes removes the whole end-of-central-directory record, 22 bytes plus the 7-byte
    // comment, and part of the central directory before it.
    const QList<std::pair<const char*, QByteArray>> cases{
        {"truncated", whole.left(whole.size() - 40)},
        {"cut in half", whole.left(whole.size() / 2)},
        {"not a zip", "Taskarion Backup File\r\nthis is text"},
        {"empty", ""},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        // Every case overwrites the same file, so each message must name damaged.zip.
        const QString path = temp.filePath("damaged.zip");
        writeFile(path, bytes);
        const std::string message = refusalOf([&] { ZipReader reader(path); });
        EXPECT_NE(message.find("damaged.zip"), std::string::npos) << message;
        EXPECT_NE(message.find("not a zip archive"), std::string::npos) << message;
    }
    // A missing file is refused by the constructor's own existence check, with its path in the
    // message.
    EXPECT_NE(refusalOf([&] { ZipReader reader(temp.filePath("missing.zip")); }).find("missing.zip"),
              std::string::npos);
}

TEST_F(ZipReaderTest, CorruptEntryDataLeavesTheFolderAsItWas)
{
    const QByteArray payload = "payload-" + QByteArray(4000, 'p') + "-end";
    // Both entries are stored uncompressed, so the payload sits in the archive byte for byte and
    // can be found and altered.
    buildZip(archive, {{"Taskarion.db", "good entry", false, true}, {"country", payload, false, true}});
    QByteArray bytes = readFile(archive);
    const qsizetype at = bytes.indexOf(payload);
    ASSERT_GT(at, 0);
    bytes[at + 100] = 'X'; // the checksum no longer matches
    writeFile(archive, bytes);
    // The first entry is good and is read in full before the damage is met; it must not reach the
    // target either.
    const auto before = folderState(temp.path());

    ZipReader reader(archive);
    const std::string message = refusalOf([&] { reader.extractAll(target); });
    EXPECT_NE(message.find("country"), std::string::npos) << message;
    EXPECT_EQ(folderState(temp.path()), before);
}

TEST_F(ZipReaderTest, EntryNamedLikeAFolderOfTheTargetChangesNothing)
{
    // A real folder where the archive has a file of the same name.
    ASSERT_TRUE(QDir().mkpath(target + "/temp"));
    buildZip(archive, {{"Taskarion.db", "replacement"}, {"temp", "a file where a folder is"}});
    const auto before = folderState(temp.path());

    const std::string message = refusalOf([&] { ZipReader(archive).extractAll(target); });
    EXPECT_NE(message.find("temp"), std::string::npos) << message;
    // The database entry, which on its own could have been written, is not written either.
    EXPECT_EQ(folderState(temp.path()), before);
}

TEST_F(ZipReaderTest, ExtractIntoMissingFolderIsRefused)
{
    buildZip(archive, {{"Taskarion.db", "x"}});
    ZipReader reader(archive);
    // The refusal must name the folder that does not exist.
    EXPECT_NE(refusalOf([&] { reader.extractAll(temp.filePath("nowhere")); }).find("nowhere"), std::string::npos);
}

quint32 crcOf(const QByteArray& bytes)
{
    // zlib's crc32 started from 0, the checksum a zip header carries for an entry's content.
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

TEST_F(ZipReaderTest, AnEntryWrittenByHandAsDeclaredExtracts)
{
    // "restored database " is 18 bytes, so the content is 9000 bytes; the declared size and
    // checksum below are both true.
    const QByteArray content = QByteArray("restored database ").repeated(500);
    writeLyingZip(archive, "Taskarion.db", deflated(content), quint64(content.size()), crcOf(content));
    // An honest hand-written archive extracts, so the refusals below come from the false sizes and
    // not from how writeLyingZip lays out bytes.
    EXPECT_EQ(ZipReader(archive).extractAll(target), QStringList{"Taskarion.db"});
    EXPECT_EQ(readFile(target + "/Taskarion.db"), content);
}

// Archives that would unpack to more than they may: each is refused, and the folder stays as it was.
struct OversizedCase
{
    const char* name;
    // Writes the archive at the given path and may hand back a reader it configured; if it leaves
    // the pointer null, the test opens one with defaults.
    std::function<void(const QString& archive, ZipReader*& reader)> make;
    const char* said; // a part of the refusal
};

void PrintTo(const OversizedCase& c, std::ostream* os) { *os << c.name; }

class OversizedArchive : public ZipReaderTest, public ::testing::WithParamInterface<OversizedCase>
{
};

TEST_P(OversizedArchive, IsRefusedBeforeItFillsTheDisk)
{
    ZipReader* reader = nullptr;
    GetParam().make(archive, reader);
    // The unique_ptr owns whichever reader is used, so it is deleted however the test ends.
    std::unique_ptr<ZipReader> owned(reader ? reader : new ZipReader(archive));
    // Taken after the archive is written, so only extraction's effects are compared.
    const auto before = folderState(temp.path());

    const std::string message = refusalOf([&] { owned->extractAll(target); });
    EXPECT_NE(message.find(GetParam().said), std::string::npos) << message;
    EXPECT_EQ(folderState(temp.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Archives, OversizedArchive,
                         ::testing::Values(
                             // 2 GiB of zeros in about 2 MB; refused within the first mebibyte past what it declares.
                             OversizedCase{"ABombThatDeclaresLittle",
                                           [](const QString& a, ZipReader*&) {
                                               // With the 256 KiB buffer and full reads, four reads
                                               // bring the count to 1048576. The fifth asks for
                                               // left + 1 = 1 byte, gets it, and 1048577 > 1048576
                                               // stops the read.
                                               writeLyingZip(a, "Taskarion.db", deflatedZeros(2048), 1 << 20);
                                           },
                                           "more than the 1048576 bytes it declares"},
                             OversizedCase{"AnEntryOneByteLargerThanDeclared",
                                           [](const QString& a, ZipReader*&) {
                                               const QByteArray content(4000, 'x');
                                               // The first read asks for 3999 + 1 = 4000 bytes and
                                               // gets all of them; 4000 > 3999 is refused before
                                               // the checksum, which is correct here, is ever
                                               // compared.
                                               writeLyingZip(a, "Taskarion.db", deflated(content), 3999,
                                                             crcOf(content));
                                           },
                                           "more than the 3999 bytes it declares"},
                             OversizedCase{"MoreThanTheFreeSpace",
                                           [](const QString& a, ZipReader*&) {
                                               // 2^50 bytes are declared for four bytes of content;
                                               // the refusal is expected from the free-space
                                               // comparison, before any file is opened.
                                               writeLyingZip(a, "Taskarion.db", deflated("tiny"), quint64(1) << 50);
                                           },
                                           "bytes free in folder"},
                             OversizedCase{"AnEntryAboveTheLimit",
                                           [](const QString& a, ZipReader*& reader) {
                                               // 2000 bytes against the limit of 1000 set below on
                                               // the reader the test then uses.
                                               buildZip(a, {{"Taskarion.db", QByteArray(2000, 'd')}});
                                               reader = new ZipReader(a);
                                               reader->setEntrySizeLimit(1000);
                                           },
                                           "more than the 1000 bytes an entry may unpack to"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
