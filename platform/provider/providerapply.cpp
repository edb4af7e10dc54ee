#include "platform/dataset/dataseterror.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/statementcache.h"
#include "platform/db/transaction.h"
#include "platform/provider/provider.h"
#include "platform/provider/resolver.h"

#include <optional>

namespace tk::dataset {

QByteArray Provider::applyUpdates(const QByteArray& delta, int maxErrors)
{
    std::vector<detail::ColumnOrigin> origins;
    const Fields fields = describe(&origins);
    // Found by key, a row needs no other original value, and nothing else reads them.
    const bool byKey = updateMode() == UpdateMode::WhereKeyOnly;
    QList<Change> changes = readDelta(delta, fields, byKey ? &keyFields() : nullptr);

    if (!m_writes)
        m_writes = std::make_unique<db::StatementCache>(m_query.session());
    Resolver resolver(*this, fields, origins);
    ApplyResult result;
    db::Transaction batch(m_query.session());
    // With no refusal allowed the first one undoes the whole batch, so no change needs undoing alone.
    const bool allOrNothing = maxErrors == 0;
    for (int i = 0; i < changes.size(); ++i) {
        QString refusal;
        try {
            std::optional<db::Transaction> one; // a refused change leaves nothing behind
            if (!allOrNothing)
                one.emplace(m_query.session());
            resolver.resolve(std::move(changes[i])); // only its place in the batch is wanted after
            if (one)
                one->commit();
        } catch (const DataSetError& e) {
            refusal = e.message();
        } catch (const db::DbError& e) {
            refusal = e.message();
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
        }
        if (refusal.isNull())
            continue;
        result.refused.append({i, refusal});
        if (maxErrors >= 0 && result.refused.size() > maxErrors)
            break;
    }
    result.committed = maxErrors < 0 || result.refused.size() <= maxErrors;
    if (result.committed)
        batch.commit();
    else
        batch.rollback();
    return writeApplyResult(result);
}

} // namespace tk::dataset
