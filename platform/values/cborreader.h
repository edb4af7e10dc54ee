#pragma once

#include <QByteArrayView>
#include <QCborStreamReader>
#include <vector>

namespace tk::cbor {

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
    Type type() const { return m_type; }
    bool isUnsignedInteger() const { return m_type == QCborStreamReader::UnsignedInteger; }
    bool isNegativeInteger() const { return m_type == QCborStreamReader::NegativeInteger; }
    bool isString() const { return m_type == QCborStreamReader::String; }
    bool isByteArray() const { return m_type == QCborStreamReader::ByteArray; }
    bool isArray() const { return m_type == QCborStreamReader::Array; }
    bool isMap() const { return m_type == QCborStreamReader::Map; }
    bool isTag() const { return m_type == QCborStreamReader::Tag; }
    bool isSimpleType() const { return m_type == QCborStreamReader::SimpleType; }
    bool isBool() const { return isSimpleType() && (m_arg == 20 || m_arg == 21); }
    bool isNull() const { return isSimpleType() && m_arg == 22; }
    bool isUndefined() const { return isSimpleType() && m_arg == 23; }

    // Arrays, maps and strings whose length their head gives (maps in pairs).
    bool isLengthKnown() const { return !m_indefinite; }
    quint64 length() const { return m_arg; }

    quint64 toUnsignedInteger() const { return m_arg; }
    // As QCborStreamReader holds -n: n, with 2^64 as 0.
    QCborNegativeInteger toNegativeInteger() const { return QCborNegativeInteger(m_arg + 1); }
    QCborTag toTag() const { return QCborTag(m_arg); }
    bool toBool() const { return m_arg == 21; }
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

private:
    // Whether the current item is a text or byte string whose head gives its length.
    bool stringInPlace() const
    {
        return (m_type == QCborStreamReader::String || m_type == QCborStreamReader::ByteArray) && !m_indefinite;
    }
    quint8 byteAt(qint64 at) const { return quint8(m_bytes[at]); }
    bool fail(QCborError::Code code);
    void preparse();
    void consumed();
    bool passString(QByteArray* into);

    QByteArrayView m_bytes;
    qint64 m_pos = 0;
    Type m_type = QCborStreamReader::Invalid;
    quint8 m_major = 0;
    quint64 m_arg = 0; // the head's argument: a number, a length, a tag, a simple value, a float's bits
    qint64 m_headSize = 0;
    bool m_indefinite = false;
    QCborError::Code m_error = QCborError::NoError;
    std::vector<qint64> m_left; // items left in each container entered; -1 until a break
};

} // namespace tk::cbor
