#pragma once

#include "platform/dataset/clientdataset.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace tk::dataset {

// The names behind the codes of a list dataset (its visible rows), rebuilt when the list changes.
class LookupCache : public QObject
{
    Q_OBJECT
public:
    LookupCache(ClientDataSet* list, const QString& keyField, const QString& displayField, QObject* parent = nullptr);

    // The display value of the row whose key equals `key`; NULL when none does.
    QVariant lookUp(const QVariant& key) const;
    // Every entry in the list's order: keys and display values.
    QList<QPair<QVariant, QVariant>> entries() const;

signals:
    void changed();

private:
    void invalidate();
    void build() const;
    static QString hashKey(const QVariant& key);

    QPointer<ClientDataSet> m_list;
    QString m_keyField;
    QString m_displayField;
    mutable bool m_dirty = true;
    mutable QHash<QString, QVariant> m_names;
    mutable QList<QPair<QVariant, QVariant>> m_entries;
};

} // namespace tk::dataset
