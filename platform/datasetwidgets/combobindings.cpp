/*
 * Binds combo boxes to a field through a list of items. Choosing an item passes that item's value
 * to userEdited, and show selects the first item whose value sameValue finds equal to the field's.
 * FixedListComboBinding sets its items once. LookupComboBinding rebuilds them from its LookupCache
 * at construction and on every changed signal.
 */
#include "platform/datasetwidgets/combobindings.h"

#include "platform/dataset/values.h"
#include "platform/datasetwidgets/lookupcache.h"

#include <QComboBox>

namespace tk::dataset {

ComboBinding::ComboBinding(ClientDataSet* dataSet, const QString& field, QComboBox* box)
    : FieldBinding(dataSet, field, box)
    , m_box(box)
{
    box->setEditable(false);
    connect(box, &QComboBox::activated, this, [this](int index) {
        // The index is checked against m_items because the box's entries could differ from the
        // list. reload() runs only when userEdited returns true.
        if (index >= 0 && index < m_items.size() && userEdited(m_items[index].value))
            reload();
    });
}

void ComboBinding::setItems(const QList<ListItem>& items)
{
    m_items = items;
    // The box is cleared and refilled in the same order as m_items, so box indexes match list
    // indexes. The reload then shows the current value among the new items.
    m_box->clear();
    for (const ListItem& item : items)
        m_box->addItem(item.icon, item.text);
    reload();
}

void ComboBinding::show(const QVariant& value)
{
    int found = -1;
    if (!isNullValue(value)) {
        for (int i = 0; i < m_items.size() && found < 0; ++i)
            if (sameValue(m_items[i].value, value))
                found = i;
    }
    // An index of -1 leaves the box with no selection, for NULL or for a value with no item.
    m_box->setCurrentIndex(found);
}

FixedListComboBinding::FixedListComboBinding(ClientDataSet* dataSet, const QString& field, QComboBox* box,
                                             const QList<ListItem>& items)
    : ComboBinding(dataSet, field, box)
{
    setItems(items);
}

LookupComboBinding::LookupComboBinding(ClientDataSet* dataSet, const QString& field, QComboBox* box,
                                       ClientDataSet* list, const QString& keyField, const QString& displayField)
    : ComboBinding(dataSet, field, box)
    , m_cache(new LookupCache(list, keyField, displayField, this))
{
    connect(m_cache, &LookupCache::changed, this, &LookupComboBinding::refill);
    refill();
}

void LookupComboBinding::refill()
{
    QList<ListItem> items;
    for (const auto& [key, display] : m_cache->entries())
        items.append({key, display.toString(), {}});
    setItems(items);
}

} // namespace tk::dataset
