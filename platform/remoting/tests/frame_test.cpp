/*
 * Tests the length-prefixed framing of the remoting layer. FrameReader rebuilds whole frames from
 * a socket however the bytes arrive in pieces, and it breaks the stream when an announced length
 * exceeds kMaxFrameSize. frameBytes puts a four-byte big-endian length before a payload and
 * refuses payloads over the limit. decodeFrame turns a payload into a CBOR map, refusing bad input
 * with InvalidData and a message beginning "Malformed frame: ".
 */
#include "platform/remoting/frame.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/tests/rawpeer.h"

#include <QCborArray>
#include <QCborValue>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace tk::remoting;
using tk::remoting::testing::SocketPair;

namespace {

// The refusal test uses it with kMaxFrameSize + 1, which gives 67108865 in the expected message.
QByteArray header(quint32 size)
{
    QByteArray h(4, '\0');
    qToBigEndian(size, h.data());
    return h;
}

class FrameReaderOnSocket : public ::testing::Test
{
protected:
    SocketPair pair;
    // Writes a piece and waits until the reader's side has it.
    void deliver(const QByteArray& piece)
    {
        // A finished write does not mean the reader has the bytes yet, so the loop waits until the
        // reader's count has grown by the whole piece. A failed ASSERT here ends only this helper.
        const qint64 before = pair.reader->bytesAvailable();
        pair.writer.write(piece);
        pair.writer.waitForBytesWritten(10000);
        while (pair.reader->bytesAvailable() < before + piece.size())
            ASSERT_TRUE(pair.reader->waitForReadyRead(10000));
    }
};

TEST_F(FrameReaderOnSocket, FramesArriveWholeFromAnyPieces)
{
    const QByteArray first =
        encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("id"), 1}});
    const QByteArray second =
        encodeFrame(QCborMap{{QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("id"), 2}});
    const QByteArray stream = first + second;
    FrameReader reader(pair.reader.get());
    QByteArray payload;
    QList<QByteArray> got;

    // Cut inside the header, inside the first payload, and two bytes into the second frame.
    const qsizetype cuts[] = {3, first.size() - 2, first.size() + 2, stream.size()};
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        deliver(stream.mid(from, cut - from));
        from = cut;
        // One piece can complete more than one frame, so readFrame is drained after each piece.
        while (reader.readFrame(&payload))
            got << payload;
        if (cut < first.size()) {
            EXPECT_TRUE(got.isEmpty() && reader.hasPartialFrame());
        }
    }
    ASSERT_EQ(got.size(), 2);
    // The reader returns payloads without their four-byte length.
    EXPECT_EQ(got[0], first.mid(4));
    EXPECT_EQ(got[1], second.mid(4));
    EXPECT_FALSE(reader.failed());
    EXPECT_FALSE(reader.hasPartialFrame());
}

TEST_F(FrameReaderOnSocket, LengthAboveTheLimitBreaksTheStream)
{
    FrameReader reader(pair.reader.get());
    QByteArray payload;
    // A header of exactly the limit, with no payload yet, leaves the reader waiting rather than
    // failed.
    deliver(header(quint32(kMaxFrameSize)));
    EXPECT_FALSE(reader.readFrame(&payload));
    EXPECT_FALSE(reader.failed()) << "a frame of exactly 64 MiB is allowed and still arriving";

    // A second pair is needed because the first reader is in the middle of a frame.
    SocketPair other;
    FrameReader refusing(other.reader.get());
    other.writer.write(header(quint32(kMaxFrameSize + 1)));
    other.writer.waitForBytesWritten(10000);
    ASSERT_TRUE(other.reader->waitForReadyRead(10000));
    EXPECT_FALSE(refusing.readFrame(&payload));
    EXPECT_TRUE(refusing.failed());
    EXPECT_EQ(refusing.errorString(), "A frame of 67108865 bytes exceeds the limit of 67108864 bytes");
}

TEST(FrameEncoding, PayloadAboveTheLimitIsNotSent)
{
    EXPECT_THROW(frameBytes(QByteArray(kMaxFrameSize + 1, 'x')), RemoteError);
    // The explicit length 7 is needed because the literal holds zero bytes that would otherwise
    // end it.
    EXPECT_EQ(frameBytes("abc"),
              QByteArray("\0\0\0\x03"
                         "abc",
                         7));
}

struct BadPayload
{
    const char* label;
    QByteArray payload;
    const char* fragment;
};

void PrintTo(const BadPayload& c, std::ostream* os) { *os << c.label; }

QByteArray validMap()
{
    // Removing three bytes with chopped(3) cuts into the final text string, so the decoder runs
    // out of input. Appending bytes leaves a whole map followed by two bytes.
    return QCborValue(QCborMap{{QStringLiteral("op"), QStringLiteral("call")},
                               {QStringLiteral("method"), QStringLiteral("Nova_Chave")}})
        .toCbor();
}

class DecodeFrame : public ::testing::TestWithParam<BadPayload>
{
};

TEST_P(DecodeFrame, RefusesWithAClearMessage)
{
    // An accepted payload fails the test. A refusal must carry InvalidData, the prefix, and the
    // case's fragment somewhere in its message.
    try {
        decodeFrame(GetParam().payload);
        FAIL() << "accepted";
    } catch (const RemoteError& e) {
        EXPECT_EQ(e.code(), hresult::InvalidData);
        EXPECT_TRUE(e.message().startsWith(QLatin1String("Malformed frame: "))) << e.message().toStdString();
        EXPECT_NE(e.message().indexOf(QLatin1String(GetParam().fragment)), -1) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DecodeFrame,
                         ::testing::Values(BadPayload{"Empty", QByteArray(), "empty frame"},
                                           BadPayload{"Garbage", QByteArray("\xff\xff\x00\x13", 4), "at byte"},
                                           BadPayload{"TruncatedMap", validMap().chopped(3), "at byte"},
                                           BadPayload{"TrailingBytes", validMap() + QByteArray("\x01\x02", 2),
                                                      "2 bytes after the CBOR item"},
                                           BadPayload{"ArrayInsteadOfMap", QCborValue(QCborArray{1, 2}).toCbor(),
                                                      "does not hold a CBOR map"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DecodeFrameValid, GivesTheMap)
{
    // A valid map passes through with its values intact.
    const QCborMap map = decodeFrame(validMap());
    EXPECT_EQ(map.value(QStringLiteral("method")).toString(), "Nova_Chave");
}

} // namespace
