#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"

namespace tk::dataset {

ClientDataSet* ClientDataSet::nestedDataSet(const QString& field)
{
    const QString key = field.toLower();
    if (ClientDataSet* child = m_nested.value(key))
        return child;
    if (isActive()) {
        const int f = m_fields.require(field);
        if (!m_fields.at(f).isDataSet())
            throw DataSetError(QStringLiteral("Field '%1' is not a nested dataset").arg(field));
    }
    auto* child = new ClientDataSet(this);
    child->setObjectName(field);
    child->m_master = this;
    child->m_masterField = field;
    m_nested.insert(key, child);
    connect(this, &ClientDataSet::currentChanged, child, &ClientDataSet::reloadFromMaster);
    connect(this, &ClientDataSet::rowChanged, child, [this, child](int row) {
        if (row == m_current)
            child->reloadFromMaster();
    });
    child->reloadFromMaster();
    return child;
}

void ClientDataSet::reloadFromMaster()
{
    // Runs from the master's signals, where nothing may throw: a master without the field, or a
    // calculation that fails, leaves the nested dataset closed.
    try {
        loadFromMasterRow();
    } catch (const std::exception& e) {
        qWarning("Nested dataset '%s' closed: %s", qPrintable(m_masterField), e.what());
        close();
    }
}

void ClientDataSet::loadFromMasterRow()
{
    const int f = m_master->isActive() ? m_master->m_fields.indexOf(m_masterField, m_masterFieldAt) : -1;
    m_masterFieldAt = f;
    if (f < 0 || !m_master->m_fields.at(f).isDataSet()) {
        close();
        return;
    }
    const FieldDef& def = m_master->m_fields.at(f);
    // Decoded and checked when the master's packet arrived; a move of the master only copies them.
    const NestedRows rows = m_master->value(f).value<NestedRows>();
    if (isActive() && m_fieldsFrom == def.nested) {
        resetRows(makeRows(rows ? *rows : std::vector<RowValues>{}), -1, false, true);
    } else {
        DataPacket packet;
        packet.fields = *def.nested;
        if (rows)
            packet.rows = *rows;
        openFromPacket(std::move(packet), false);
        m_fieldsFrom = def.nested;
    }
    fireAfterScroll();
}

} // namespace tk::dataset
