#include "platform/dataset/packet.h"

namespace tk::dataset {

int FieldValues::indexOf(const QString& name) const
{
    // Names mostly come spelt as the fields spell them: those are found without folding letter case.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return i;
    // Letter case folds one UTF-16 unit to one, so only a name of the same length can match.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].size() == name.size() && m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant FieldValues::value(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QVariant() : m_values[i];
}

void FieldValues::set(const QString& name, const QVariant& value)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_values[i] = value;
    else
        append(name, value);
}

void FieldValues::append(const QString& name, QVariant value)
{
    m_names << name;
    m_values << std::move(value);
}

void FieldValues::remove(const QString& name)
{
    const int i = indexOf(name);
    if (i >= 0) {
        m_names.removeAt(i);
        m_values.removeAt(i);
    }
}

QString changeKindName(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Insert: return QStringLiteral("insert");
    case ChangeKind::Modify: return QStringLiteral("modify");
    case ChangeKind::Delete: return QStringLiteral("delete");
    }
    return {};
}

} // namespace tk::dataset
