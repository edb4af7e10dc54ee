/*
 * Encodes and decodes a data packet's list of fields and its rows as CBOR. Fields go out as an
 * array of maps, and nested data-set fields recurse through writeFields and readFields. Calculated
 * fields are never written, so a row holds one value per data field, and readRow puts an empty
 * value back in each calculated slot so rows stay aligned with fields. readRows reads a list of
 * rows and prefixes any error with the position that where() gives for the failing row.
 */
#include "platform/dataset/cborin.h"
#include "platform/dataset/cborout.h"
#include "platform/dataset/cborvalues.h"
#include "platform/dataset/dataseterror.h"

#include <algorithm>

namespace tk::dataset {

namespace {

int dataFieldCount(const Fields& fields)
{
    // Counts the fields that are stored: for a, b (calculated) and c it gives 2.
    int n = 0;
    for (const FieldDef& f : fields)
        n += f.calculated ? 0 : 1;
    return n;
}

[[noreturn]] void wrongCount(int expected, qsizetype found)
{
    throw DataSetError(QStringLiteral("expected %1 values, found %2").arg(expected).arg(found));
}

FieldDef readField(detail::CborIn& in)
{
    FieldDef f;
    QString kind;
    qint64 size = 0;
    bool hasNested = false;
    Fields nested;
    detail::KeysOnce keys(in);
    in.enterMap();
    // Keys other than those below are read and dropped. A name that is not text leaves the name
    // empty, a size that is not an integer becomes -1, and a key that is not true counts as false;
    // the checks after the loop refuse the first two.
    while (in.hasNext()) {
        const QString key = in.readKey();
        keys.add(key);
        if (key == u"fields") {
            nested = readFields(in);
            hasNested = true;
            continue;
        }
        const detail::CborScalar v = in.readScalar();
        if (key == u"name")
            f.name = v.text;
        else if (key == u"kind")
            kind = v.text;
        else if (key == u"size")
            size = v.type == detail::CborScalar::Type::Integer ? v.integer : -1;
        else if (key == u"key")
            f.key = v.type == detail::CborScalar::Type::Bool && v.flag;
    }
    in.leave();
    if (f.name.isEmpty())
        throw DataSetError(QStringLiteral("A field of the data packet has no name"));
    const bool dataSet = kind == u"dataset";
    bool ok = dataSet;
    if (!dataSet)
        f.kind = values::kindFromName(kind, &ok);
    if (!ok)
        throw DataSetError(QStringLiteral("Field '%1' of the data packet has an unknown kind").arg(f.name));
    // 0 stands for no size as well, which matches writeFields writing a size only when it is
    // positive.
    if (size < 0 || size > 1000000)
        throw DataSetError(QStringLiteral("Field '%1' of the data packet has a bad size").arg(f.name));
    f.size = int(size);
    // A dataset field needs its own list of fields; a list given for any other kind is read and
    // dropped.
    if (dataSet) {
        if (!hasNested)
            throw DataSetError(QStringLiteral("The data packet has no list of fields"));
        f.nested = std::make_shared<const Fields>(std::move(nested));
    }
    return f;
}

} // namespace

void writeFields(QCborStreamWriter& out, const Fields& fields)
{
    out.startArray(quint64(dataFieldCount(fields)));
    for (const FieldDef& f : fields) {
        if (f.calculated)
            continue;
        const bool nested = f.isDataSet();
        // The map length must match the keys written below: a key field of size 20 has name, kind,
        // size and key, so 4 entries.
        out.startMap(2 + (f.size > 0 ? 1 : 0) + (f.key ? 1 : 0) + (nested ? 1 : 0));
        out.append(QLatin1String("name"));
        out.append(f.name);
        out.append(QLatin1String("kind"));
        out.append(kindName(f));
        if (f.size > 0) {
            out.append(QLatin1String("size"));
            out.append(f.size);
        }
        if (f.key) {
            out.append(QLatin1String("key"));
            out.append(true);
        }
        if (nested) {
            out.append(QLatin1String("fields"));
            writeFields(out, *f.nested);
        }
        out.endMap();
    }
    out.endArray();
}

Fields readFields(detail::CborIn& in)
{
    // The test gives the missing list its own message rather than the reader's generic one.
    if (!in.isArray())
        throw DataSetError(QStringLiteral("The data packet has no list of fields"));
    Fields fields;
    in.enterArray();
    while (in.hasNext())
        fields.append(readField(in));
    in.leave();
    return fields;
}

template<typename Out>
void writeRow(Out& out, const Fields& fields, const RowValues& row)
{
    // Serves both the stream writer and CborOut, instantiated for each below. The value for field
    // i is row[i], so the row holds a slot for every field, calculated ones included.
    out.startArray(quint64(dataFieldCount(fields)));
    for (int i = 0; i < fields.count(); ++i)
        if (!fields.at(i).calculated)
            writeValue(out, fields.at(i), row[size_t(i)]);
    out.endArray();
}

template void writeRow(QCborStreamWriter&, const Fields&, const RowValues&);
template void writeRow(detail::CborOut&, const Fields&, const RowValues&);

RowValues readRow(detail::CborIn& in, const Fields& fields)
{
    const int expected = dataFieldCount(fields);
    // A row that is not a list is passed whole before the error, so the reader stands after it.
    if (!in.isArray()) {
        in.skip();
        throw DataSetError(QStringLiteral("the row is not a list of values"));
    }
    in.enterArray();
    // A definite length is checked before any value is read, so a row of 5 values against 3 data
    // fields fails at once with "expected 3 values, found 5". An indefinite list is counted as it
    // is read.
    if (in.containerLength() >= 0 && in.containerLength() != expected)
        wrongCount(expected, in.containerLength());
    RowValues values;
    values.reserve(size_t(fields.count()));
    qsizetype read = 0;
    for (const FieldDef& f : fields) {
        if (f.calculated) {
            values.emplace_back();
            continue;
        }
        if (!in.hasNext())
            wrongCount(expected, read);
        values.push_back(readValue(in, f));
        ++read;
    }
    // Surplus values are skipped only to count them: a row with 2 values too many reports expected
    // + 2.
    if (in.hasNext()) {
        qsizetype found = expected;
        for (; in.hasNext(); ++found)
            in.skip();
        wrongCount(expected, found);
    }
    in.leave();
    return values;
}

void readRows(detail::CborIn& in, const Fields& fields, std::vector<RowValues>& rows,
              const std::function<QString(qsizetype)>& where)
{
    in.enterArray();
    if (in.containerLength() > 0) // a claim only: never more room than the bytes could fill
        rows.reserve(rows.size() + size_t(std::min<qsizetype>(in.containerLength(), 100000)));
    // Rows read before a failure stay in rows. where gets the 1-based number of the failing row
    // among all rows in the vector, those present before the call included: with 10 rows already
    // there and the third new row bad, it gets 13.
    while (in.hasNext()) {
        try {
            rows.push_back(readRow(in, fields));
        } catch (const DataSetError& e) {
            throw DataSetError(QStringLiteral("%1: %2").arg(where(qsizetype(rows.size()) + 1), e.message()));
        }
    }
    in.leave();
}

} // namespace tk::dataset
