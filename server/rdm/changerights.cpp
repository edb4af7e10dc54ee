/*
 * Works out what a change made through a provider needs of the signed-in user. changeRule looks
 * the provider up in the interface table and maps the change to a command; a modify setting
 * c_excluido true counts as a delete. It copies that command's rights and adds the administrator
 * rules of dsp_users and dsp_tipusu, which read old and new values. ProviderChangeRules works out
 * the three command rules of the other providers once, through changeRule with empty values, and
 * refuses to answer for the two providers whose rules need stored rows.
 */
#include "server/rdm/changerights.h"

#include "shared/interface/serverclass.h"

#include <stdexcept>

namespace tk::server {

using tk::iface::ProviderAction;

QVariant fieldOf(const QVariantMap& values, const QString& name)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().isValid() ? it.value() : QVariant(QMetaType::fromType<std::nullptr_t>());
    return {};
}

namespace {

// A null c_tipousu is not code 0, although toLongLong would give 0 for it.
bool isCode(const QVariant& v, int code) { return v.isValid() && !v.isNull() && v.toLongLong() == code; }

// An absent field is invalid and so null here, and counts as false.
bool isTrue(const QVariant& v) { return !v.isNull() && v.toBool(); }

// The field whose true marks a row deleted.
QString deletionMark() { return QStringLiteral("c_excluido"); }

// A change that touches an administrator: one stored as an administrator, or made one.
bool touchesAdministratorUser(const RowChange& change)
{
    const QString type = QStringLiteral("c_tipousu");
    // An old type of 0 means an administrator is changed or deleted. A new type of 0 means one is
    // made; a delete's new values are not looked at.
    return isCode(fieldOf(change.oldValues, type), 0)
        || (change.kind != ChangeKind::Delete && isCode(fieldOf(change.newValues, type), 0));
}

bool touchesAdministratorType(const RowChange& change)
{
    // Inserts never count as touching the administrator type.
    if (change.kind == ChangeKind::Insert)
        return false;
    const QString key = QStringLiteral("c_codtipusu");
    return isCode(fieldOf(change.oldValues, key), 0) || isCode(fieldOf(change.newValues, key), 0);
}

// The provider's row of the interface when some command changes its rows; null otherwise.
const tk::iface::ProviderInfo* changedProvider(const QString& provider)
{
    const QByteArray name = provider.toLatin1();
    const tk::iface::ProviderInfo* entry =
        tk::iface::findProvider(tk::iface::kRdm_Taskarions, std::string_view(name.constData(), name.size()));
    // An unknown provider and one that no command changes both give null.
    return entry && entry->changesBy != tk::iface::ChangesBy::Nobody ? entry : nullptr;
}

std::invalid_argument acceptsNoChanges(const QString& provider)
{
    return std::invalid_argument(QStringLiteral("Provider '%1' accepts no changes").arg(provider).toStdString());
}

} // namespace

bool ruleReadsStoredRow(const QString& provider)
{
    return provider.compare(u"dsp_users", Qt::CaseInsensitive) == 0
        || provider.compare(u"dsp_tipusu", Qt::CaseInsensitive) == 0;
}

bool marksDeleted(const tk::dataset::FieldValues& values)
{
    const int i = values.indexOf(deletionMark());
    return i >= 0 && isTrue(values.valueAt(i));
}

ProviderAction actionOf(ChangeKind kind, bool marksDeleted)
{
    switch (kind) {
    case ChangeKind::Insert: return ProviderAction::Insert;
    case ChangeKind::Delete: return ProviderAction::Delete;
    case ChangeKind::Modify: break;
    }
    return marksDeleted ? ProviderAction::Delete : ProviderAction::Edit;
}

ChangeRule changeRule(const RowChange& change)
{
    using tk::iface::ChangesBy;
    const tk::iface::ProviderInfo* entry = changedProvider(change.provider);
    if (!entry)
        throw acceptsNoChanges(change.provider);

    // For example, a modify with c_excluido true becomes a Delete and takes the delete command's
    // rights.
    const ProviderAction action = actionOf(change.kind, isTrue(fieldOf(change.newValues, deletionMark())));
    ChangeRule rule;
    rule.administratorOnly = entry->changesBy == ChangesBy::AdministratorsOnly;
    for (std::string_view right : entry->rights(action).list())
        rule.rights.append(QString::fromLatin1(right.data(), qsizetype(right.size())));

    const QString provider = QString::fromLatin1(entry->name.data(), qsizetype(entry->name.size()));
    // Compared with the table's own spelling of the name, not the client's.
    if (provider == QLatin1String("dsp_users") && touchesAdministratorUser(change))
        rule.administratorOnly = true;
    if (provider == QLatin1String("dsp_tipusu") && touchesAdministratorType(change))
        rule.refusal = action == ProviderAction::Delete ? QStringLiteral("The Administrator type cannot be deleted!")
                                                        : QStringLiteral("The Administrator type cannot be changed!");
    return rule;
}

ProviderChangeRules::ProviderChangeRules(const QString& provider)
    : m_provider(provider)
    , m_readsStoredRow(ruleReadsStoredRow(provider))
    , m_acceptsChanges(changedProvider(provider) != nullptr)
{
    // Nothing is worked out for the two stored-row providers; rule() throws for them.
    if (!m_acceptsChanges || m_readsStoredRow)
        return;
    // Empty values are enough: for these providers changeRule reads only the provider and the
    // action, and the delete rule covers a modify that marks the row deleted.
    m_insert = changeRule({provider, ChangeKind::Insert, {}, {}});
    m_edit = changeRule({provider, ChangeKind::Modify, {}, {}});
    m_delete = changeRule({provider, ChangeKind::Delete, {}, {}});
}

const ChangeRule& ProviderChangeRules::rule(ChangeKind kind, bool marksDeleted) const
{
    if (m_readsStoredRow)
        throw std::logic_error("The changes of " + m_provider.toStdString() + " are judged on the row as stored");
    if (!m_acceptsChanges)
        throw acceptsNoChanges(m_provider);
    switch (actionOf(kind, marksDeleted)) {
    case ProviderAction::Insert: return m_insert;
    case ProviderAction::Edit: return m_edit;
    // actionOf never yields View; it falls through to the delete rule with Delete.
    case ProviderAction::View:
    case ProviderAction::Delete: break;
    }
    return m_delete;
}

} // namespace tk::server
