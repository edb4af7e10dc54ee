#include "server/rdm/changerights.h"

#include "shared/interface/serverclass.h"

#include <stdexcept>

namespace tk::server {

QVariant fieldOf(const QVariantMap& values, const QString& name)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().isValid() ? it.value() : QVariant(QMetaType::fromType<std::nullptr_t>());
    return {};
}

namespace {

bool isCode(const QVariant& v, int code) { return v.isValid() && !v.isNull() && v.toLongLong() == code; }

tk::iface::ProviderAction actionOf(const RowChange& change)
{
    using tk::iface::ProviderAction;
    switch (change.kind) {
    case ChangeKind::Insert: return ProviderAction::Insert;
    case ChangeKind::Delete: return ProviderAction::Delete;
    case ChangeKind::Modify: break;
    }
    const QVariant excluido = fieldOf(change.newValues, QStringLiteral("c_excluido"));
    return !excluido.isNull() && excluido.toBool() ? ProviderAction::Delete : ProviderAction::Edit;
}

// A change that touches an administrator: one stored as an administrator, or made one.
bool touchesAdministratorUser(const RowChange& change)
{
    const QString type = QStringLiteral("c_tipousu");
    return isCode(fieldOf(change.oldValues, type), 0)
        || (change.kind != ChangeKind::Delete && isCode(fieldOf(change.newValues, type), 0));
}

bool touchesAdministratorType(const RowChange& change)
{
    if (change.kind == ChangeKind::Insert)
        return false;
    const QString key = QStringLiteral("c_codtipusu");
    return isCode(fieldOf(change.oldValues, key), 0) || isCode(fieldOf(change.newValues, key), 0);
}

} // namespace

bool ruleReadsStoredRow(const QString& provider)
{
    return provider.compare(u"dsp_users", Qt::CaseInsensitive) == 0
        || provider.compare(u"dsp_tipusu", Qt::CaseInsensitive) == 0;
}

ChangeRule changeRule(const RowChange& change)
{
    using tk::iface::ChangesBy;
    using tk::iface::ProviderAction;
    const QByteArray name = change.provider.toLatin1();
    const tk::iface::ProviderInfo* entry =
        tk::iface::findProvider(tk::iface::kRdm_Taskarions, std::string_view(name.constData(), name.size()));
    if (!entry || entry->changesBy == ChangesBy::Nobody)
        throw std::invalid_argument(
            QStringLiteral("Provider '%1' accepts no changes").arg(change.provider).toStdString());

    const ProviderAction action = actionOf(change);
    ChangeRule rule;
    rule.administratorOnly = entry->changesBy == ChangesBy::AdministratorsOnly;
    for (std::string_view right : entry->rights(action).list())
        rule.rights.append(QString::fromLatin1(right.data(), qsizetype(right.size())));

    const QString provider = QString::fromLatin1(entry->name.data(), qsizetype(entry->name.size()));
    if (provider == QLatin1String("dsp_users") && touchesAdministratorUser(change))
        rule.administratorOnly = true;
    if (provider == QLatin1String("dsp_tipusu") && touchesAdministratorType(change))
        rule.refusal = action == ProviderAction::Delete ? QStringLiteral("The Administrator type cannot be deleted!")
                                                        : QStringLiteral("The Administrator type cannot be changed!");
    return rule;
}

} // namespace tk::server
