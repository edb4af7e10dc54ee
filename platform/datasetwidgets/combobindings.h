#pragma once

#include "platform/datasetwidgets/fieldbinding.h"

#include <QIcon>
#include <QList>

class QComboBox;

namespace tk::dataset {

class LookupCache;

// One entry of a fixed-list combo box: the stored value and what the user sees.
struct ListItem
{
    QVariant value;
    QString text;
    QIcon icon{};
};

// A combo box that accepts only entries of its list and stores the chosen entry's value. A value
// without an entry shows no selection.
class ComboBinding : public FieldBinding
{
    Q_OBJECT
public:
    ComboBinding(ClientDataSet* dataSet, const QString& field, QComboBox* box);

protected:
    void show(const QVariant& value) override;
    void setItems(const QList<ListItem>& items);

private:
    QComboBox* m_box;
    QList<ListItem> m_items;
};

// Fixed entries, e.g. the priorities 0 "Low", 1 "Medium", 2 "High".
class FixedListComboBinding : public ComboBinding
{
    Q_OBJECT
public:
    FixedListComboBinding(ClientDataSet* dataSet, const QString& field, QComboBox* box, const QList<ListItem>& items);
};

// Entries from another dataset: its key field is stored, its display field shown; the list follows
// that dataset's rows.
class LookupComboBinding : public ComboBinding
{
    Q_OBJECT
public:
    LookupComboBinding(ClientDataSet* dataSet, const QString& field, QComboBox* box, ClientDataSet* list,
                       const QString& keyField, const QString& displayField);

private:
    void refill();
    LookupCache* m_cache;
};

} // namespace tk::dataset
