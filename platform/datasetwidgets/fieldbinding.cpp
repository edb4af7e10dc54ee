/*
 * The base of the bindings between one control and one named field. Dataset signals reload the
 * current row's value into the control through the subclass's show. userStartedEdit and userEdited
 * write changes back. m_loading keeps the control's reaction to a reload from being written back.
 * m_writing keeps the dataset's echo of a write from reloading the control. The subclass calls
 * start once its control is connected.
 */
#include "platform/datasetwidgets/fieldbinding.h"

#include "platform/dataset/clientdataset.h"

#include <QWidget>

namespace tk::dataset {

// The control is the parent, so the binding is deleted with it.
FieldBinding::FieldBinding(ClientDataSet* dataSet, const QString& field, QWidget* control)
    : QObject(control)
    , m_dataSet(dataSet)
    , m_field(field)
{
    connect(dataSet, &ClientDataSet::resetDone, this, &FieldBinding::reload);
    // While the control writes, the dataset's echo (a new row begun by the edit, the value set) must
    // not overwrite what the user is typing.
    connect(dataSet, &ClientDataSet::currentChanged, this, [this] {
        if (!m_writing)
            reload();
    });
    connect(dataSet, &ClientDataSet::stateChanged, this, [this] {
        if (!m_writing)
            reload();
    });
    connect(dataSet, &ClientDataSet::rowChanged, this, [this](int row) {
        if (m_dataSet && row == m_dataSet->currentRow() && !m_writing)
            reload();
    });
    connect(dataSet, &ClientDataSet::valueChanged, this, [this](int row, int field) {
        if (m_dataSet && row == m_dataSet->currentRow() && field == fieldIndex() && !m_writing)
            reload();
    });
}

void FieldBinding::start() { reload(); }

int FieldBinding::fieldIndex() const
{
    // The field is found by name each time, so a dataset reopened with other fields still
    // resolves. A closed dataset gives -1.
    return m_dataSet && m_dataSet->isActive() ? m_dataSet->fieldIndex(m_field) : -1;
}

const FieldDef* FieldBinding::fieldDef() const
{
    const int i = fieldIndex();
    return i < 0 ? nullptr : &m_dataSet->fields().at(i);
}

void FieldBinding::reload()
{
    const int i = fieldIndex();
    m_loading = true;
    show(i < 0 ? QVariant() : m_dataSet->value(i));
    m_loading = false;
}

void FieldBinding::userStartedEdit()
{
    // An edit is begun only from Browse. A row already being edited or inserted is left as it is.
    if (m_loading || !m_dataSet || !m_dataSet->isActive() || m_dataSet->state() != ClientDataSet::State::Browse)
        return;
    m_writing = true;
    try {
        m_dataSet->edit();
    } catch (const std::exception& e) {
        m_writing = false;
        refuse(QString::fromUtf8(e.what()));
        return;
    }
    m_writing = false;
}

bool FieldBinding::userEdited(const QVariant& value)
{
    if (m_loading)
        return false;
    const int i = fieldIndex();
    if (i < 0) {
        refuse(QStringLiteral("Field '%1' has no open dataset to write to").arg(m_field));
        return false;
    }
    m_writing = true;
    try {
        if (m_dataSet->state() == ClientDataSet::State::Browse)
            m_dataSet->edit();
        m_dataSet->setValue(m_dataSet->fieldIndex(m_field), value);
    } catch (const std::exception& e) {
        m_writing = false;
        refuse(QString::fromUtf8(e.what()));
        return false;
    }
    m_writing = false;
    return true;
}

void FieldBinding::refuse(const QString& message)
{
    // The control shows the stored value again before listeners hear of the refusal.
    reload();
    emit editRefused(message);
}

} // namespace tk::dataset
