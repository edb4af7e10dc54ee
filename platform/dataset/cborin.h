#pragma once

#include "platform/values/cborreader.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>

namespace tk::dataset::detail {

// One scalar item of a stream, read whole: what a value of a packet, a batch or a result may be.
struct CborScalar
{
    enum class Type { Null, Integer, Double, Bool, Text, Bytes, Array, Map, Other };
    Type type = Type::Other;
    qint64 integer = 0;
    double number = 0;
    bool flag = false;
    QString text;
    QByteArray bytes;
    bool tagged = false;
    quint64 tag = 0;
};

// A CBOR reader that throws DataSetError naming `what` ("data packet", "change batch") as soon as the
// bytes are cut short, malformed or not of the expected shape, so that no caller has to test the
// reader's state after every step.
class CborIn
{
public:
    CborIn(const QByteArray& bytes, const QString& what);

    cbor::Reader& reader() { return m_reader; }
    [[noreturn]] void malformed(const QString& detail = {});

    void enterMap() { enter(true); } // the current item must be a map
    void enterArray() { enter(false); } // the current item must be an array
    // Known length of the container just entered, or -1.
    qsizetype containerLength() const { return m_length; }
    bool hasNext();
    void leave();
    QString readKey(); // a text key of the map entered
    QString readText(); // a text item
    // A text item's UTF-8 bytes, checked; valid until the next read.
    QByteArrayView readUtf8();
    // The same unchecked, for a caller that checks only the texts it does not know by their bytes.
    QByteArrayView readUtf8Unchecked();
    void requireUtf8(QByteArrayView text);
    CborScalar readScalar(); // a scalar, a tag in front of it kept; arrays and maps are skipped whole
    bool isArray() { return m_reader.isArray(); }
    // Passes the current item whole, however it is nested (within the limit of nesting).
    void skip();
    // The stream must end here, with nothing after the top-level item.
    void finish();

private:
    void check();
    void enter(bool map);
    [[noreturn]] void tooDeep();

    QByteArray m_bytes; // held while they are read
    cbor::Reader m_reader;
    QString m_what;
    qsizetype m_size;
    qsizetype m_length = -1;
    int m_depth = 0;
    QByteArray m_text; // the last text read in chunks, its room kept for the next
};

// The keys of one map read so far. A map that names a key twice is refused: of its two values a
// reader would take one and another reader, or the writer, mean the other (a packet read with the rows
// of one list of fields and the fields of another).
class KeysOnce
{
public:
    explicit KeysOnce(CborIn& in)
        : m_in(in)
    {
    }
    // Refuses the map as malformed when it named `key` before.
    void add(const QString& key);
    // Refuses the map for naming `key` twice, for a caller that tells some keys apart itself.
    [[noreturn]] void refuse(const QString& key) const;

private:
    CborIn& m_in;
    QSet<QString> m_seen;
};

QString describe(const CborScalar& value);
// The value by its own type (integers beyond 32 bits as qlonglong, a date tag as a date-time); invalid
// for anything else.
QVariant variantOf(const CborScalar& value);

} // namespace tk::dataset::detail
