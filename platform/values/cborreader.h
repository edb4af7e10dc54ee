#pragma once

#include <QByteArrayView>
#include <QCborStreamReader>
#include <QtEndian>
#include <vector>

namespace tk::cbor {

enum class Passed;

// Reads CBOR held whole in memory: the calls of QCborStreamReader that frames, packets, batches and
// files are read with, answering as it does, for a fraction of its cost per item. It reads the bytes in
// place, and a text or byte string whole. The bytes must outlive the reader.
class Reader
{
public:
    using Type = QCborStreamReader::Type;

    explicit Reader(QByteArrayView bytes);

    QCborError lastError() const { return {m_error}; }
    qint64 currentOffset() const { return m_pos; }

    // The item the reader stands on; Invalid past the last item of a container or of the bytes.
    Type type() const { return m_head.type; }
    bool isUnsignedInteger() const { return m_head.type == QCborStreamReader::UnsignedInteger; }
    bool isNegativeInteger() const { return m_head.type == QCborStreamReader::NegativeInteger; }
    bool isString() const { return m_head.type == QCborStreamReader::String; }
    bool isByteArray() const { return m_head.type == QCborStreamReader::ByteArray; }
    bool isArray() const { return m_head.type == QCborStreamReader::Array; }
    bool isMap() const { return m_head.type == QCborStreamReader::Map; }
    bool isTag() const { return m_head.type == QCborStreamReader::Tag; }
    bool isSimpleType() const { return m_head.type == QCborStreamReader::SimpleType; }
    bool isBool() const { return isSimpleType() && (m_head.arg == 20 || m_head.arg == 21); }
    bool isNull() const { return isSimpleType() && m_head.arg == 22; }
    bool isUndefined() const { return isSimpleType() && m_head.arg == 23; }

    // Arrays, maps and strings whose length their head gives (maps in pairs).
    bool isLengthKnown() const { return !m_head.indefinite; }
    quint64 length() const { return m_head.arg; }

    quint64 toUnsignedInteger() const { return m_head.arg; }
    // As QCborStreamReader holds -n: n, with 2^64 as 0.
    QCborNegativeInteger toNegativeInteger() const { return QCborNegativeInteger(m_head.arg + 1); }
    QCborTag toTag() const { return QCborTag(m_head.arg); }
    bool toBool() const { return m_head.arg == 21; }
    qfloat16 toFloat16() const;
    float toFloat() const;
    double toDouble() const;

    // Past the current item: a tag onto the item it tags, an array or a map past everything in it.
    bool next();
    bool enterContainer();
    bool hasNext();
    // Needs every item of the container read.
    bool leaveContainer();
    // The current text or byte string, every chunk of it, added to `into`; then past it.
    bool readString(QByteArray& into);
    // The same, seen in place when the head gives the string's length; a string in chunks is joined in
    // `room`, which `view` then shows. Either stays valid while the bytes, and `room`, do.
    bool readString(QByteArrayView& view, QByteArray& room);
    // The current text or byte string in place, when its head gives its length; then past it. False,
    // the reader staying put, for any other item.
    bool readStringInPlace(QByteArrayView& into);
    // The same without moving on.
    bool peekStringInPlace(QByteArrayView& into) const
    {
        if (!stringInPlace())
            return false;
        into = m_bytes.sliced(m_pos + m_head.size, qsizetype(m_head.arg));
        return true;
    }

private:
    // Passing over items is the hot loop of every frame and batch checked: it reads the heads itself.
    template<typename Visit>
    friend Passed passItem(Reader& reader, int maxLevels, Visit&& visit);

    static constexpr quint8 kBreak = 0xff;
    enum Major : quint8 { Unsigned, Negative, Bytes, Text, Array, Map, Tag, Simple };

    // What the head of an item says.
    struct Head
    {
        quint64 arg = 0; // a number, a length, a tag, a simple value, a float's bits
        qint64 size = 1; // the head's bytes
        Type type = QCborStreamReader::Invalid; // also at the end of the items, and where they are malformed
        quint8 major = 0;
        bool indefinite = false;
    };
    static QCborError::Code readHead(QByteArrayView bytes, qint64 at, bool inside, Head& head);
    // Whether the items of a container with `left` items left (-1 until a break) end at `at`.
    static bool endsAt(QByteArrayView bytes, qint64 at, qint64 left)
    {
        return left == 0 || (left < 0 && at < bytes.size() && quint8(bytes[at]) == kBreak);
    }

    // Whether the current item is a text or byte string whose head gives its length.
    bool stringInPlace() const
    {
        return (m_head.type == QCborStreamReader::String || m_head.type == QCborStreamReader::ByteArray)
            && !m_head.indefinite;
    }
    // Onto the item of `head` at `at`, part by part: a head's parts are set one by one, and a copy
    // whole would wait for them to land.
    void stand(qint64 at, const Head& head)
    {
        m_pos = at;
        m_head.arg = head.arg;
        m_head.size = head.size;
        m_head.type = head.type;
        m_head.major = head.major;
        m_head.indefinite = head.indefinite;
    }
    quint8 byteAt(qint64 at) const { return quint8(m_bytes[at]); }
    bool fail(QCborError::Code code);
    void preparse();
    void consumed();
    bool passString(QByteArray* into);

    QByteArrayView m_bytes;
    qint64 m_pos = 0;
    Head m_head; // of the item at m_pos
    QCborError::Code m_error = QCborError::NoError;
    std::vector<qint64> m_left; // items left in each container entered; -1 until a break
};

// Reads the head at `at` into `head`, its type Invalid at the end of the items or where the head is
// malformed (the error said); `inside` a container, bytes that end at `at` are cut short. Inline:
// passing over a frame or batch reads every head of it.
inline QCborError::Code Reader::readHead(QByteArrayView bytes, qint64 at, bool inside, Head& head)
{
    head.type = QCborStreamReader::Invalid;
    const qint64 size = bytes.size();
    if (at >= size)
        return inside ? QCborError::EndOfFile : QCborError::NoError;
    const quint8 first = quint8(bytes[at]);
    const quint8 major = first >> 5;
    const quint8 info = first & 0x1f;
    head.major = major;
    head.indefinite = false;
    head.arg = info;
    head.size = 1;
    if (info >= 24 && info <= 27) {
        const int width = 1 << (info - 24);
        if (at + 1 + width > size)
            return QCborError::EndOfFile;
        if (at + 9 <= size) { // one load, of the argument and what follows it
            head.arg = qFromBigEndian<quint64>(bytes.data() + at + 1) >> (64 - 8 * width);
        } else {
            head.arg = 0;
            for (int i = 1; i <= width; ++i)
                head.arg = (head.arg << 8) | quint8(bytes[at + i]);
        }
        head.size = 1 + width;
    } else if (info == 31) {
        if (major == Simple)
            return QCborError::UnexpectedBreak;
        if (major != Bytes && major != Text && major != Array && major != Map)
            return QCborError::IllegalNumber;
        head.indefinite = true;
        head.arg = 0;
    } else if (info > 27) {
        return QCborError::IllegalNumber;
    }
    // The type by a look-up, not a jump: it stands behind every head read.
    static constexpr Type kTypes[] = {QCborStreamReader::UnsignedInteger,
                                      QCborStreamReader::NegativeInteger,
                                      QCborStreamReader::ByteArray,
                                      QCborStreamReader::String,
                                      QCborStreamReader::Array,
                                      QCborStreamReader::Map,
                                      QCborStreamReader::Tag,
                                      QCborStreamReader::SimpleType};
    Type type = kTypes[major];
    const quint64 left = quint64(size - at - head.size);
    if (major == Bytes || major == Text) {
        if (!head.indefinite && head.arg > left)
            return QCborError::EndOfFile;
    } else if (major == Array || major == Map) {
        // Every item takes a byte at least: a count the bytes left cannot hold is cut short, however
        // large (2^63 and beyond would pass for an open-ended container, or wrap round to a small one).
        if (!head.indefinite && head.arg > (major == Map ? left / 2 : left))
            return QCborError::EndOfFile;
    } else if (major == Simple) {
        if (info == 25)
            type = QCborStreamReader::Float16;
        else if (info == 26)
            type = QCborStreamReader::Float;
        else if (info == 27)
            type = QCborStreamReader::Double;
        else if (info == 24 && head.arg < 32) // a simple value that fits the head is written there
            return QCborError::IllegalSimpleType;
    }
    head.type = type;
    return QCborError::NoError;
}

} // namespace tk::cbor
