/*
 * Applies a client's change batch inside one outer transaction, each change in a nested one
 * through the Resolver. Refused changes are collected with their index and message, and the batch
 * commits only if the refusals stay within maxErrors.
 */
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/provider.h"
#include "platform/dataset/resolver.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace tk::dataset {

QByteArray Provider::applyUpdates(const QByteArray& delta, int maxErrors)
{
    std::vector<detail::ColumnOrigin> origins;
    const Fields fields = describe(&origins);
    const QList<Change> changes = readDelta(delta, fields);

    Resolver resolver(*this, fields, origins);
    ApplyResult result;
    db::Transaction batch(m_query.session());
    for (int i = 0; i < changes.size(); ++i) {
        QString refusal;
        try {
            db::Transaction one(m_query.session()); // a refused change leaves nothing behind
            resolver.resolve(changes[i]);
            one.commit();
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
        // Once past maxErrors the loop stops; e.g. maxErrors 0 stops at the first refusal, and the
        // whole batch is rolled back.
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
