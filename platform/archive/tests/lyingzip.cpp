/*
 * Builds zip files whose headers declare whatever size and CRC the caller gives, whatever the data
 * really holds, around raw deflate data made with zlib. deflatedZeros gives a stream that inflates
 * to many mebibytes while compressing just one mebibyte. writeLyingZip lays out one local header,
 * one central directory entry and the end record, switching to zip64 fields when the declared size
 * needs them.
 */
#include "lyingzip.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

namespace tk::archive::testing {

namespace {

class RawDeflate
{
public:
    // A window of -15 makes zlib write raw deflate with no zlib header or checksum, which is the
    // form zip entries hold.
    RawDeflate()
    {
        m_stream.zalloc = Z_NULL;
        m_stream.zfree = Z_NULL;
        m_stream.opaque = Z_NULL;
        EXPECT_EQ(deflateInit2(&m_stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    }
    ~RawDeflate() { deflateEnd(&m_stream); }
    RawDeflate(const RawDeflate&) = delete;
    RawDeflate& operator=(const RawDeflate&) = delete;

    // The loop continues while a whole buffer was filled, since deflate may still have output
    // pending. A single call can therefore return more than 64 KiB.
    QByteArray run(const QByteArray& input, int flush)
    {
        QByteArray out;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        m_stream.avail_in = uInt(input.size());
        char buffer[64 * 1024];
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
            m_stream.avail_out = sizeof buffer;
            deflate(&m_stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - m_stream.avail_out));
        } while (m_stream.avail_out == 0);
        return out;
    }

private:
    z_stream m_stream{};
};

template<typename T>
void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

} // namespace

// With mebibytes = 3, one mebibyte of zeros is compressed once, the block is repeated three times,
// and the final empty block is appended, so the stream inflates to 3 MiB.
QByteArray deflatedZeros(int mebibytes)
{
    RawDeflate deflater;
    // A full flush ends on a byte boundary and forgets what came before: the block stands alone and
    // may be repeated as often as wanted.
    const QByteArray block = deflater.run(QByteArray(1 << 20, '\0'), Z_FULL_FLUSH);
    QByteArray stream = block.repeated(mebibytes);
    stream += deflater.run({}, Z_FINISH);
    return stream;
}

QByteArray deflated(const QByteArray& content) { return RawDeflate().run(content, Z_FINISH); }

void writeLyingZip(const QString& path, const QByteArray& name, const QByteArray& deflateData, quint64 declaredSize,
                   quint32 crc)
{
    // A size of 0xffffffff or more does not fit the 32-bit fields. Those fields then hold
    // 0xffffffff, and extra field 0x0001 carries the 64-bit uncompressed and compressed sizes, in
    // that order.
    const bool zip64 = declaredSize >= 0xffffffffu;
    const quint32 small = zip64 ? 0xffffffffu : quint32(declaredSize);
    QByteArray extra;
    if (zip64) {
        put<quint16>(extra, 0x0001);
        put<quint16>(extra, 16);
        put<quint64>(extra, declaredSize);
        put<quint64>(extra, quint64(deflateData.size()));
    }
    // These fields are shared by the local header and the central directory entry, so both always
    // declare the same sizes and CRC.
    const auto common = [&](QByteArray& out) {
        put<quint16>(out, zip64 ? 45 : 20); // version needed
        put<quint16>(out, 0); // flags
        put<quint16>(out, 8); // deflate
        put<quint16>(out, 0); // time
        put<quint16>(out, 0x21); // date: 1980-01-01
        put<quint32>(out, crc);
        put<quint32>(out, zip64 ? 0xffffffffu : quint32(deflateData.size()));
        put<quint32>(out, small);
        put<quint16>(out, quint16(name.size()));
        put<quint16>(out, quint16(extra.size()));
    };
    QByteArray file;
    put<quint32>(file, 0x04034b50);
    common(file);
    file += name + extra + deflateData;

    // The local header sits at offset 0, so the central directory starts right after the entry's
    // data.
    const quint32 directoryAt = quint32(file.size());
    QByteArray directory;
    put<quint32>(directory, 0x02014b50);
    put<quint16>(directory, zip64 ? 45 : 20); // version made by
    common(directory);
    put<quint16>(directory, 0); // comment length
    put<quint16>(directory, 0); // disk
    put<quint16>(directory, 0); // internal attributes
    put<quint32>(directory, 0); // external attributes
    put<quint32>(directory, 0); // where the local header is
    directory += name + extra;
    file += directory;

    // The end record: disk numbers 0, one entry on this disk and one in total, the directory's
    // size and offset, and an empty comment.
    put<quint32>(file, 0x06054b50);
    put<quint16>(file, 0);
    put<quint16>(file, 0);
    put<quint16>(file, 1);
    put<quint16>(file, 1);
    put<quint32>(file, quint32(directory.size()));
    put<quint32>(file, directoryAt);
    put<quint16>(file, 0);

    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(file), file.size());
}

} // namespace tk::archive::testing
