/*
 * Looks up fields by name and compares field lists by shape. A Fields keeps its definitions in
 * order beside two hashes, one from the lower-case name and one from the exact spelling, and both
 * lead to the first field of that folded name. Going through append keeps the hashes and the
 * per-field flag in step with the vector. Lookup tries the exact spelling before folding case.
 * Shape comparison recurses into nested datasets and passes over calculated fields on both sides.
 */
#include "platform/dataset/fielddef.h"

#include "platform/dataset/dataseterror.h"

namespace tk::dataset {

QString kindName(const FieldDef& field)
{
    return field.isDataSet() ? QStringLiteral("dataset") : values::kindName(field.kind);
}

bool FieldDef::sameShape(const FieldDef& other) const
{
    if (name.compare(other.name, Qt::CaseInsensitive) != 0 || kind != other.kind || size != other.size)
        return false;
    // Unless both fields have nested fields, they match only when neither has any.
    if (!nested || !other.nested)
        return !nested && !other.nested;
    return nested->sameShape(*other.nested);
}

Fields::Fields(std::vector<FieldDef> defs)
{
    m_defs.reserve(defs.size());
    for (auto& d : defs)
        append(std::move(d));
}

int Fields::indexOf(const QString& name) const
{
    // An exact spelling is found without building a lower-case copy of the name.
    if (const auto spelt = m_spelt.constFind(name); spelt != m_spelt.cend())
        return *spelt;
    return m_index.value(name.toLower(), -1);
}

int Fields::indexOf(const QString& name, int guess) const
{
    // The guess counts only if its own name finds it: for fields "Id" then "ID", m_foundByName[1]
    // is false, so indexOf("ID", 1) falls through and returns 0.
    if (guess >= 0 && guess < count() && m_foundByName[size_t(guess)] && m_defs[size_t(guess)].name == name)
        return guess;
    return indexOf(name);
}

int Fields::require(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

void Fields::append(FieldDef def)
{
    const QString lower = def.name.toLower();
    if (!m_index.contains(lower))
        m_index.insert(lower, int(m_defs.size()));
    // A new spelling maps to the first field of its folded name, not to its own index.
    if (!m_spelt.contains(def.name))
        m_spelt.insert(def.name, m_index.value(lower));
    m_foundByName.push_back(m_spelt.value(def.name) == int(m_defs.size()));
    m_defs.push_back(std::move(def));
}

bool Fields::sameShape(const Fields& other) const
{
    // Moves `i` past calculated fields and tells whether a field is left to compare.
    auto next = [](const Fields& f, int& i) {
        while (i < f.count() && f.at(i).calculated)
            ++i;
        return i < f.count();
    };
    int i = 0, j = 0;
    for (;;) {
        const bool a = next(*this, i), b = next(other, j);
        // One list still has a non-calculated field after the other has run out.
        if (a != b)
            return false;
        if (!a)
            return true;
        if (!at(i).sameShape(other.at(j)))
            return false;
        ++i;
        ++j;
    }
}

} // namespace tk::dataset
