/*
 * Shows a code field with a picker button and a name box that follows the dataset. The search
 * button runs the source's search and writes the picked code into the field, opening an edit first
 * when the dataset is browsing. The dataset's current, reset, state and value signals all call
 * showName, which asks nameOf for the name only when the code differs from the one last shown.
 */
#include "platform/ui/forms/codebox.h"

#include "platform/ui/forms/boxes.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/values.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tk::ui {

using tk::dataset::ClientDataSet;

CodeBox::CodeBox(ClientDataSet& dataSet, const QString& field, CodeBoxSource source, bool nameBeside, QWidget* parent)
    : QWidget(parent)
    , m_dataSet(&dataSet)
    , m_field(field)
    , m_source(std::move(source))
    , m_code(new QLineEdit(this))
    , m_search(new QToolButton(this))
    , m_name(new QLineEdit(nameBeside || !parent ? this : parent))
{
    // A code is a number: ten digits of room; the name box has the rest.
    m_code->setMaximumWidth(m_code->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    m_search->setText(QStringLiteral("..."));
    m_search->setEnabled(bool(m_source.search));
    makeShowOnly(*m_name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_code);
    layout->addWidget(m_search);
    if (nameBeside)
        layout->addWidget(m_name, 1);
    connect(m_search, &QToolButton::clicked, this, guarded(this, &CodeBox::search, "CodeBox.search"));
    auto follow = guarded(this, &CodeBox::showName, "CodeBox.showName");
    connect(&dataSet, &ClientDataSet::currentChanged, this, follow);
    connect(&dataSet, &ClientDataSet::resetDone, this, follow);
    connect(&dataSet, &ClientDataSet::stateChanged, this, follow);
    connect(&dataSet, &ClientDataSet::valueChanged, this, follow);
    showName();
}

void CodeBox::search()
{
    const CodeBoxSource::Pick pick = m_source.search();
    // m_dataSet is a QPointer, so a dataset deleted while the picker was open is caught here.
    if (!pick.picked || !m_dataSet)
        return;
    if (m_dataSet->state() == ClientDataSet::State::Browse)
        m_dataSet->edit();
    m_dataSet->setValue(m_field, pick.code);
}

void CodeBox::showName()
{
    const bool hasRow = m_dataSet && m_dataSet->isActive() && !m_dataSet->isEmpty();
    const QVariant code = hasRow ? m_dataSet->value(m_field) : QVariant();
    // Because the name must also be non-empty to skip, a code whose name came back empty is asked
    // about again on every signal.
    if (code == m_shownCode && !m_name->text().isEmpty())
        return;
    m_shownCode = code;
    m_name->setText(!m_source.nameOf || tk::dataset::isNullValue(code) ? QString() : m_source.nameOf(code.toInt()));
    m_name->setCursorPosition(0); // a long name shows its beginning
}

} // namespace tk::ui
