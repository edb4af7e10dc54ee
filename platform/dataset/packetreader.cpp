#include "platform/dataset/cborin.h"
#include "platform/dataset/cborvalues.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/packet.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tk::dataset {

using detail::CborIn;
using detail::CborScalar;

namespace {

QString packetRow(qsizetype n) { return QStringLiteral("Row %1 of the data packet").arg(n); }

// The fields of a batch by their names as they spell them, in UTF-8: a change names them so, and is
// read without making a string of each name.
class FieldsByName
{
public:
    explicit FieldsByName(const Fields& fields)
        : m_fields(fields)
    {
        m_utf8.reserve(size_t(fields.count()));
        for (const FieldDef& f : fields) {
            const int found = fields.indexOf(f.name);
            m_spelt.insert(f.name.toUtf8(), found);
            // A later field spelt as an earlier one is found as that one, so it is never a guess.
            m_utf8.push_back(found == int(m_utf8.size()) ? f.name.toUtf8() : QByteArray());
        }
    }

    const Fields& fields() const { return m_fields; }
    // The field spelt exactly so, or -1. A writer names a change's fields in the fields' order, so
    // the field after the one named before (`guess`) is tried first, unhashed.
    int spelt(QByteArrayView utf8, int guess) const
    {
        if (guess >= 0 && size_t(guess) < m_utf8.size()) {
            const QByteArray& name = m_utf8[size_t(guess)];
            // Compared in place: this runs for every value of a batch.
            if (!name.isEmpty() && name.size() == utf8.size()
                && std::memcmp(name.constData(), utf8.data(), size_t(utf8.size())) == 0)
                return guess;
        }
        const auto it = m_spelt.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
        return it != m_spelt.cend() ? *it : -1;
    }

private:
    const Fields& m_fields;
    std::vector<QByteArray> m_utf8; // by field; empty where another field is found by the same spelling
    QHash<QByteArray, int> m_spelt;
};

// Values of fields `kept` leaves out (null: none) are named, checked as names, and passed over unread.
// `first`: the field the values of the change before began with, tried first for the first name (the
// changes of a batch mostly name the same fields); then the field the values begin with.
FieldValues readChangeValues(CborIn& in, const FieldsByName& byName, int change, const std::vector<bool>* kept,
                             int& first)
{
    if (!in.reader().isMap())
        throw DataSetError(QStringLiteral("Change %1 of the batch is malformed").arg(change));
    const Fields& fields = byName.fields();
    FieldValues out;
    QVarLengthArray<bool, 64> named(fields.count(), false); // a name in any letter case is its field's
    in.enterMap();
    if (in.containerLength() > 0)
        out.reserve(kept ? qsizetype(std::count(kept->begin(), kept->end(), true))
                         : std::min<qsizetype>(in.containerLength(), fields.count()));
    int f = -1;
    while (in.hasNext()) {
        // A name spelt as a field's is valid UTF-8 as that field's is; any other is checked.
        const QByteArrayView utf8 = in.readUtf8Unchecked();
        const bool atFirst = f < 0;
        f = byName.spelt(utf8, atFirst ? first : f + 1);
        if (f < 0) {
            in.requireUtf8(utf8);
            f = fields.indexOf(QString::fromUtf8(utf8)); // in another letter case, or none
        }
        const auto name = [&] { return QString::fromUtf8(utf8); };
        if (f < 0 || fields.at(f).calculated || fields.at(f).isDataSet())
            throw DataSetError(
                QStringLiteral("Change %1 names '%2', which is not a field of this provider").arg(change).arg(name()));
        if (named[f])
            throw DataSetError(QStringLiteral("Change %1 names '%2' twice").arg(change).arg(name()));
        named[f] = true;
        if (atFirst)
            first = f;
        if (kept && !(*kept)[size_t(f)])
            in.skip();
        else
            out.append(fields.at(f).name, readValue(in, fields.at(f)));
    }
    in.leave();
    return out;
}

// The kind a change names; none for any other value.
std::optional<ChangeKind> kindNamed(CborIn& in)
{
    if (!in.reader().isString()) {
        in.skip();
        return std::nullopt;
    }
    const QByteArrayView name = in.readUtf8Unchecked(); // compared only, so never made a string
    if (name == "insert")
        return ChangeKind::Insert;
    if (name == "modify")
        return ChangeKind::Modify;
    if (name == "delete")
        return ChangeKind::Delete;
    return std::nullopt;
}

// The field that the original and the new values of a change began with.
struct FirstNamed
{
    int old = 0, now = 0;
};

Change readChange(CborIn& in, const FieldsByName& fields, int n, const std::vector<bool>* originals, FirstNamed& first)
{
    if (!in.reader().isMap())
        throw DataSetError(QStringLiteral("Change %1 of the batch is malformed").arg(n));
    Change c;
    std::optional<ChangeKind> kind;
    // The three keys every change names are told apart without the set, which allocates at its first
    // key only: another key is rare.
    bool named[3] = {false, false, false};
    detail::KeysOnce others(in);
    const auto once = [&](int k, const char* key) {
        if (std::exchange(named[k], true))
            others.refuse(QLatin1String(key));
    };
    in.enterMap();
    while (in.hasNext()) {
        const QByteArrayView key = in.readUtf8Unchecked();
        if (key == "kind") {
            once(0, "kind");
            kind = kindNamed(in);
        } else if (key == "old") {
            once(1, "old");
            c.oldValues = readChangeValues(in, fields, n, originals, first.old);
        } else if (key == "new") {
            once(2, "new");
            c.newValues = readChangeValues(in, fields, n, nullptr, first.now);
        } else {
            in.requireUtf8(key);
            others.add(QString::fromUtf8(key));
            in.skip();
        }
    }
    in.leave();
    if (!kind)
        throw DataSetError(QStringLiteral("Change %1 of the batch has an unknown kind").arg(n));
    c.kind = *kind;
    if (c.kind == ChangeKind::Insert)
        c.oldValues = {};
    else if (c.kind == ChangeKind::Delete)
        c.newValues = {};
    return c;
}

} // namespace

DataPacket readPacket(const QByteArray& bytes, const Fields* known, PacketInfo* info)
{
    DataPacket out;
    PacketInfo local;
    PacketInfo& got = info ? *info : local; // filled as the keys come, so a caller sees the mark of a bad file
    got = PacketInfo();
    got.withFields = false;
    qint64 rowsAt = -1; // rows that came before the fields, read once the fields are known
    CborIn in(bytes, QStringLiteral("data packet"));
    detail::KeysOnce keys(in);
    in.enterMap();
    while (in.hasNext()) {
        const QString key = in.readKey();
        keys.add(key);
        if (key == u"fields") {
            out.fields = readFields(in);
            got.withFields = true;
            if (known && !known->sameShape(out.fields))
                throw DataSetError(QStringLiteral("The fields of the data packet do not match those of the dataset"));
        } else if (key == u"rows") {
            if (!in.isArray())
                throw DataSetError(QStringLiteral("The rows of the data packet are malformed"));
            const Fields* fields = got.withFields ? &out.fields : known;
            if (fields) {
                readRows(in, *fields, out.rows, packetRow);
            } else {
                rowsAt = in.reader().currentOffset();
                in.skip();
            }
        } else {
            const CborScalar v = in.readScalar();
            const bool integer = v.type == CborScalar::Type::Integer && !v.tagged;
            if (key == u"eof")
                got.eof = v.type != CborScalar::Type::Bool || v.flag;
            else if (key == u"count")
                got.selectionCount = integer ? v.integer : -1;
            else if (key == u"format")
                got.format = v.text;
            else if (key == u"version")
                got.version = integer ? v.integer : -1;
        }
    }
    in.leave();
    in.finish();
    if (!got.withFields) {
        if (!known)
            throw DataSetError(QStringLiteral("The data packet has no list of fields"));
        out.fields = *known;
    }
    if (rowsAt >= 0) {
        CborIn rest(QByteArray::fromRawData(bytes.constData() + rowsAt, bytes.size() - rowsAt),
                    QStringLiteral("data packet"));
        readRows(rest, out.fields, out.rows, packetRow);
    }
    out.eof = got.eof;
    out.selectionCount = got.selectionCount;
    return out;
}

QList<Change> readDelta(const QByteArray& delta, const Fields& fields, const QStringList* originals)
{
    QList<Change> out;
    bool listed = false;
    const FieldsByName byName(fields);
    FirstNamed first;
    std::vector<bool> kept;
    if (originals) {
        kept.assign(size_t(fields.count()), false);
        for (const QString& name : *originals)
            if (const int f = fields.indexOf(name); f >= 0)
                kept[size_t(f)] = true;
    }
    CborIn in(delta, QStringLiteral("change batch"));
    detail::KeysOnce keys(in);
    in.enterMap();
    while (in.hasNext()) {
        const QString key = in.readKey();
        keys.add(key);
        if (key != u"changes") {
            in.skip();
            continue;
        }
        if (!in.isArray())
            break;
        listed = true;
        in.enterArray();
        while (in.hasNext())
            out << readChange(in, byName, int(out.size()) + 1, originals ? &kept : nullptr, first);
        in.leave();
    }
    if (!listed)
        throw DataSetError(QStringLiteral("The change batch has no list of changes"));
    in.leave();
    in.finish();
    return out;
}

ApplyResult readApplyResult(const QByteArray& bytes)
{
    const auto malformed = [] { return DataSetError(QStringLiteral("The apply result is malformed")); };
    ApplyResult r;
    bool committed = false, refused = false;
    CborIn in(bytes, QStringLiteral("apply result"));
    detail::KeysOnce keys(in);
    in.enterMap();
    while (in.hasNext()) {
        const QString key = in.readKey();
        keys.add(key);
        if (key == u"refused" && in.isArray()) {
            refused = true;
            in.enterArray();
            while (in.hasNext()) {
                ApplyResult::Refusal refusal{-1, {}};
                if (!in.reader().isMap())
                    throw malformed();
                detail::KeysOnce refusalKeys(in);
                in.enterMap();
                while (in.hasNext()) {
                    const QString k = in.readKey();
                    refusalKeys.add(k);
                    const CborScalar v = in.readScalar();
                    if (k == u"index" && v.type == CborScalar::Type::Integer)
                        refusal.index = int(std::clamp<qint64>(v.integer, -1, std::numeric_limits<int>::max()));
                    else if (k == u"message")
                        refusal.message = v.text;
                }
                in.leave();
                r.refused.append(refusal);
            }
            in.leave();
            continue;
        }
        const CborScalar v = in.readScalar();
        if (key == u"committed" && v.type == CborScalar::Type::Bool) {
            committed = true;
            r.committed = v.flag;
        }
    }
    in.leave();
    in.finish();
    if (!committed || !refused)
        throw malformed();
    return r;
}

FieldValues readFieldValues(const QByteArray& bytes, const Fields& fields, const QString& provider)
{
    FieldValues wanted;
    CborIn in(bytes, QStringLiteral("record request"));
    in.enterMap();
    while (in.hasNext()) {
        const QString name = in.readKey();
        const int i = fields.indexOf(name);
        if (i < 0 || fields.at(i).isDataSet())
            throw DataSetError(QStringLiteral("'%1' is not a field of provider '%2'").arg(name, provider));
        if (wanted.contains(fields.at(i).name))
            throw DataSetError(QStringLiteral("'%1' is named twice for provider '%2'").arg(name, provider));
        wanted.set(fields.at(i).name, readValue(in, fields.at(i)));
    }
    in.leave();
    in.finish();
    return wanted;
}

} // namespace tk::dataset
