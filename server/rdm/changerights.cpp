#include "server/rdm/changerights.h"

#include <algorithm>
#include <stdexcept>

namespace tk::server {

namespace {

enum class Action { Insert, Edit, Delete };

struct ProviderRights
{
    const char* provider;
    QStringList insert, edit, remove;
    bool administratorOnly = false;
};

// The rights each client command checks before its change is sent. A new work order passes two checks
// (starting it and saving it); item and line commands all go through the work-order edit right; the
// registered computers are kept by administrators only; mailboxes have no command that checks a right.
const QList<ProviderRights>& providerRights()
{
    static const QList<ProviderRights> table = {
        {"dsp_Taskarions", {"C_2", "C_3"}, {"C_3"}, {"C_4"}},
        {"dsp_items", {"C_3"}, {"C_3"}, {"C_3"}},
        {"dsp_suplies", {"C_3"}, {"C_3"}, {"C_3"}},
        {"dsp_workservices", {"C_3"}, {"C_3"}, {"C_3"}},
        {"dsp_users", {"C_6"}, {"C_7"}, {"C_8"}},
        {"dsp_parts", {"C_10"}, {"C_11"}, {"C_12"}},
        {"dsp_categopart", {"C_14"}, {"C_15"}, {"C_16"}},
        {"dsp_tipusu", {"C_18"}, {"C_19"}, {"C_20"}},
        {"dsp_status", {"c_22"}, {"c_23"}, {"c_24"}},
        {"dsp_categoria", {"C_26"}, {"C_27"}, {"C_28"}},
        {"dsp_clientes", {"C_30"}, {"C_31"}, {"C_32"}},
        {"dsp_corporate", {"C_34"}, {"C_35"}, {"C_36"}},
        {"dsp_contracts", {"C_38"}, {"C_39"}, {"C_40"}},
        {"dsp_vendors", {"C_42"}, {"C_43"}, {"C_44"}},
        {"dsp_techs", {"C_46"}, {"C_47"}, {"C_48"}},
        {"dsp_travelrate", {"C_50"}, {"C_51"}, {"C_52"}},
        {"dsp_serviceslist", {"C_54"}, {"C_55"}, {"C_56"}},
        {"dsp_pcs", {}, {}, {}, true},
        {"dsp_mailboxes", {}, {}, {}},
    };
    return table;
}

// A field of a change's values, found without regard to case; invalid when absent.
QVariant field(const QVariantMap& values, const QString& name)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().isValid() ? it.value() : QVariant(QMetaType::fromType<std::nullptr_t>());
    return {};
}

bool isCode(const QVariant& v, int code)
{
    return v.isValid() && !v.isNull() && v.toLongLong() == code;
}

Action actionOf(const RowChange& change)
{
    switch (change.kind) {
    case ChangeKind::Insert:
        return Action::Insert;
    case ChangeKind::Delete:
        return Action::Delete;
    case ChangeKind::Modify:
        break;
    }
    const QVariant excluido = field(change.newValues, QStringLiteral("c_excluido"));
    return !excluido.isNull() && excluido.toBool() ? Action::Delete : Action::Edit;
}

// A change that touches an administrator: one stored as an administrator, or made one.
bool touchesAdministratorUser(const RowChange& change)
{
    const QString type = QStringLiteral("c_tipousu");
    return isCode(field(change.oldValues, type), 0)
        || (change.kind != ChangeKind::Delete && isCode(field(change.newValues, type), 0));
}

bool touchesAdministratorType(const RowChange& change)
{
    if (change.kind == ChangeKind::Insert)
        return false;
    const QString key = QStringLiteral("c_codtipusu");
    return isCode(field(change.oldValues, key), 0) || isCode(field(change.newValues, key), 0);
}

} // namespace

ChangeRule changeRule(const RowChange& change)
{
    const auto& table = providerRights();
    const auto entry = std::find_if(table.cbegin(), table.cend(), [&](const ProviderRights& p) {
        return change.provider.compare(QLatin1String(p.provider), Qt::CaseInsensitive) == 0;
    });
    if (entry == table.cend())
        throw std::invalid_argument(
            QStringLiteral("Provider '%1' accepts no changes").arg(change.provider).toStdString());

    const Action action = actionOf(change);
    ChangeRule rule;
    rule.administratorOnly = entry->administratorOnly;
    rule.rights = action == Action::Insert ? entry->insert : action == Action::Edit ? entry->edit : entry->remove;

    const QString provider = QLatin1String(entry->provider);
    if (provider == QLatin1String("dsp_users") && touchesAdministratorUser(change))
        rule.administratorOnly = true;
    if (provider == QLatin1String("dsp_tipusu") && touchesAdministratorType(change))
        rule.refusal = action == Action::Delete ? QStringLiteral("The Administrator type cannot be deleted!")
                                                : QStringLiteral("The Administrator type cannot be changed!");
    return rule;
}

} // namespace tk::server
