#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/dataset/packet.h"
#include "shared/interface/providerinfo.h"

namespace tk::server {

using ChangeKind = tk::dataset::ChangeKind;

// One change of an apply as the right checks see it. Field names are matched without regard to case;
// a field given with an invalid QVariant stands for null.
struct RowChange
{
    QString provider; // as the client names it, e.g. "dsp_clientes"
    ChangeKind kind = ChangeKind::Modify;
    QVariantMap oldValues; // the row as stored; empty for an insert
    QVariantMap newValues; // what it becomes; for a modify, at least the changed fields
};

// A field of a change's values, found without regard to case: invalid when absent, null when given
// as null (an invalid value included).
QVariant fieldOf(const QVariantMap& values, const QString& name);

// What one change needs of the signed-in user.
struct ChangeRule
{
    QStringList rights; // every one of them
    bool administratorOnly = false; // user type 0 only
    QString refusal; // not empty: refused to everyone, with this message
};

// The rule for one change: the rights the client checks for the command that makes it (a modify that
// sets c_excluido true is that table's delete). Administrators, stored or made, are changed by
// administrators only. Throws std::invalid_argument for a provider through
// which no command changes anything.
ChangeRule changeRule(const RowChange& change);

// Whether the rule of a provider's changes looks at the row as stored: users and user types, whose
// administrators are protected. The others' rules read only the change's kind and new values, so their
// stored rows need not be read.
bool ruleReadsStoredRow(const QString& provider);

// Whether a change's new values mark its row deleted: c_excluido given, whatever its letter case, and true.
bool marksDeleted(const tk::dataset::FieldValues& values);

// The command that makes a change: a modify that marks the row deleted is that table's delete.
tk::iface::ProviderAction actionOf(ChangeKind kind, bool marksDeleted);

// The rules of one provider's changes, worked out once. Where the rule reads no stored row it depends
// on the command alone, so each command's rule is changeRule's own answer for one change it makes.
class ProviderChangeRules
{
public:
    explicit ProviderChangeRules(const QString& provider);

    const QString& provider() const { return m_provider; }
    bool readsStoredRow() const { return m_readsStoredRow; }
    // The rule of a change of a provider whose rule reads no stored row: changeRule's for that change.
    // Throws std::invalid_argument as changeRule does, and std::logic_error for a provider whose rule
    // reads the stored row (its changes are judged by changeRule alone).
    const ChangeRule& rule(ChangeKind kind, bool marksDeleted) const;

private:
    QString m_provider;
    bool m_readsStoredRow = false;
    bool m_acceptsChanges = false;
    ChangeRule m_insert, m_edit, m_delete;
};

} // namespace tk::server
