// The checks every change of a connection's providers passes before it is written, and what a
// provider's row asks done to its changes.
#include "server/database/passwords.h"
#include "server/rdm/changerights.h"
#include "server/rdm/rdm_taskarions.h"

#include "platform/dataset/remote/providercallsadapter.h"

namespace tk::server {

using tk::dataset::Provider;

namespace {

// Passwords travel in neither direction: rows go out with the column empty, and a change stores the
// hash of a new password or keeps the stored one when the column was left empty.
void hashIncomingPassword(tk::dataset::ChangeRequest& change)
{
    if (!change.hasNewValue("C_password"))
        return;
    const QVariant incoming = change.newValue("C_password");
    if (incoming.isNull() || incoming.toString().isEmpty())
        change.removeNewValue("C_password");
    else
        change.setNewValue("C_password", passwordToStore(incoming, QVariant()));
}

// A deletion names who is signed in on the connection, whatever the client sent.
void stampDeletion(tk::dataset::ChangeRequest& change, Provider& provider, int codUsu)
{
    const QString stamp = QStringLiteral("c_codusuexcluido");
    const tk::dataset::FieldValues& values = change.newValues();
    if (values.contains(stamp) || (marksDeleted(values) && provider.fields().indexOf(stamp) >= 0))
        change.setNewValue(stamp, codUsu);
}

} // namespace

void TRdm_Taskarions::setUpProviders()
{
    for (const auto& provider : m_providers.all()) {
        // Every change needs the right its client command needs.
        const ChangeSteps steps = m_providers.row(*provider).steps;
        Provider& self = *provider;
        const ProviderChangeRules rules(provider->name());
        provider->setBeforeChange([this, rules, steps, &self](tk::dataset::ChangeRequest& change) {
            requireChangeAllowed(rules, self.keyFields(), change);
            if (change.kind() != tk::dataset::ChangeKind::Delete)
                stampDeletion(change, self, signedIn().codUsu);
            if (steps == ChangeSteps::Passwords)
                hashIncomingPassword(change);
            // A new work order's open event is written with the order itself, so an order that is
            // refused leaves no event behind.
            if (steps == ChangeSteps::OpensNewOrder && change.kind() == tk::dataset::ChangeKind::Insert
                && !change.newValue("C_CodWork").isNull())
                m_status.recordStatusEvent(change.newValue("C_CodWork").toInt(), true, signedIn().codUsu);
        });
        if (steps == ChangeSteps::Passwords)
            provider->setOutgoingRow(
                [](tk::dataset::OutgoingRow& row) { row.setValue("C_password", outgoingPassword()); });
    }
    setProviderCalls(std::make_unique<tk::dataset::ProviderCallsAdapter>(m_providers.set()));
}

} // namespace tk::server
