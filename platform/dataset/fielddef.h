#pragma once

#include "platform/values/valuekind.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace tk::dataset {

using values::ValueKind;

class Fields;

struct FieldDef
{
    QString name;
    ValueKind kind = ValueKind::Unknown;
    int size = 0; // characters of a String field; 0 means no limit
    bool key = false; // identifies the row for updates and record refreshes
    bool calculated = false; // computed on the client, never sent to a provider
    // The fields of a nested dataset field, the detail rows of a master/detail packet; such a field
    // holds rows rather than a value of a kind, and its kind stays Unknown.
    std::shared_ptr<const Fields> nested;

    bool isDataSet() const { return nested != nullptr; }
    bool sameShape(const FieldDef& other) const; // name (without regard to case), kind, size, nesting
};

// The name packets, files and messages give a field's kind: its value kind's name, or "dataset".
QString kindName(const FieldDef& field);

// An ordered list of field definitions looked up by name without regard to case; when two fields
// share a name the first one wins, as in a query result.
class Fields
{
public:
    Fields() = default;
    explicit Fields(std::vector<FieldDef> defs);

    int count() const { return int(m_defs.size()); }
    bool isEmpty() const { return m_defs.empty(); }
    const FieldDef& at(int i) const { return m_defs[size_t(i)]; }
    int indexOf(const QString& name) const; // -1 when absent
    // The same, trying the field at `guess` first: for a caller that meets names in the fields' order.
    int indexOf(const QString& name, int guess) const;
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // Throws DataSetError("Field 'X' not found").
    int require(const QString& name) const;
    void append(FieldDef def);

    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }

    // Same names, kinds, sizes and nesting in the same order; calculated fields are not compared.
    bool sameShape(const Fields& other) const;

private:
    std::vector<FieldDef> m_defs;
    QHash<QString, int> m_index; // lower-case name -> first index
    QHash<QString, int> m_spelt; // each name as a field spells it -> the same index, found without folding
    std::vector<bool> m_foundByName; // by field: whether its own name finds it, not an earlier field
};

} // namespace tk::dataset
