/*
 * Maps the key values of a list dataset to display values, lazily. A reset, insert, removal or row
 * change of the list only marks the cache dirty and emits changed; the next lookUp or entries call
 * rebuilds both the hash and the ordered entry list from the list's rows. hashKey turns keys into
 * strings so that numeric keys of different types still match.
 */
#include "platform/datasetwidgets/lookupcache.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/values.h"

namespace tk::dataset {

LookupCache::LookupCache(ClientDataSet* list, const QString& keyField, const QString& displayField, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_keyField(keyField)
    , m_displayField(displayField)
{
    // Without a list nothing is connected, and build leaves both results empty.
    if (!list)
        return;
    connect(list, &ClientDataSet::resetDone, this, &LookupCache::invalidate);
    connect(list, &ClientDataSet::rowsInserted, this, &LookupCache::invalidate);
    connect(list, &ClientDataSet::rowsRemoved, this, &LookupCache::invalidate);
    connect(list, &ClientDataSet::rowChanged, this, &LookupCache::invalidate);
}

void LookupCache::invalidate()
{
    m_dirty = true;
    emit changed();
}

QString LookupCache::hashKey(const QVariant& key)
{
    // A null key yields a null string, which build skips and lookUp answers with an invalid
    // QVariant.
    if (isNullValue(key))
        return {};
    switch (key.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(key.toLongLong());
    case QMetaType::Double: {
        const double d = key.toDouble();
        // A whole double hashes as an integer, so 2.0 and the int 2 both become "2"; other doubles
        // keep 17 significant digits.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    default: return key.toString();
    }
}

void LookupCache::build() const
{
    if (!m_dirty)
        return;
    // Cleared before the checks, so an inactive list or a missing field gives empty results, not
    // stale ones.
    m_dirty = false;
    m_names.clear();
    m_entries.clear();
    if (!m_list || !m_list->isActive())
        return;
    const int key = m_list->fieldIndex(m_keyField);
    const int display = m_list->fieldIndex(m_displayField);
    if (key < 0 || display < 0)
        return;
    for (int r = 0; r < m_list->recordCount(); ++r) {
        const QVariant k = m_list->valueAt(r, key);
        const QVariant d = m_list->valueAt(r, display);
        m_entries.append({k, d});
        const QString h = hashKey(k);
        // The first row with a given key wins; later duplicates appear only in m_entries.
        if (!h.isNull() && !m_names.contains(h))
            m_names.insert(h, d);
    }
}

QVariant LookupCache::lookUp(const QVariant& key) const
{
    build();
    const QString h = hashKey(key);
    return h.isNull() ? QVariant() : m_names.value(h);
}

QList<QPair<QVariant, QVariant>> LookupCache::entries() const
{
    build();
    return m_entries;
}

} // namespace tk::dataset
