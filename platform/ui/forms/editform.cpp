#include "platform/ui/forms/editform.h"

#include "platform/ui/forms/applyupdates.h"

#include "platform/dataset/clientdataset.h"
#include "platform/datasetwidgets/fieldbinding.h"
#include "platform/ui/dialogkeys.h"
#include "platform/ui/guard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::ui {

using tk::dataset::ClientDataSet;

EditForm::EditForm(ClientDataSet& dataSet, EditFormDescription description, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_dataSet(dataSet)
    , m_description(std::move(description))
{
    setObjectName(m_description.objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_description.caption);

    QTabWidget* tabs = nullptr;
    if (m_description.tabCaption.isEmpty()) {
        m_page = new QWidget(this);
    } else {
        tabs = new QTabWidget(this);
        m_page = new QWidget(tabs);
        tabs->addTab(m_page, m_description.tabCaption);
    }
    auto* fields = new QFormLayout;
    fields->setRowWrapPolicy(QFormLayout::WrapAllRows);
    for (const FieldDescription& d : m_description.fields) {
        m_editors << createEditor(d, m_dataSet, m_page);
        fields->addRow(m_editors.back().label, m_editors.back().widget);
    }
    auto* pageLayout = new QVBoxLayout(m_page);
    pageLayout->addLayout(fields);
    pageLayout->addStretch();

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btn_ok"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    const QString place = m_description.objectName;
    connect(ok, &QPushButton::clicked, this,
            guardedAt(
                [this] {
                    Save();
                    accept();
                },
                place + ".Ok"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Every way the form closes ends here; after a successful Ok nothing is pending any more.
    connect(this, &QDialog::finished, this, guardedAt([this] { CancelPendingEdit(); }, place + ".FormClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs ? static_cast<QWidget*>(tabs) : m_page);
    layout->addLayout(buttons);
    resize(m_description.size.expandedTo(sizeHint()));
    // Enter in a box takes what was typed there and saves nothing: only Ok saves.
    ignoreDialogKeys(*this, DialogKey::Enter);
}

const Editor* EditForm::find(const QString& field) const
{
    for (const Editor& e : m_editors) {
        if (e.binding->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

QWidget* EditForm::editorOf(const QString& field) const
{
    const Editor* e = find(field);
    return e ? e->widget : nullptr;
}

tk::dataset::FieldBinding* EditForm::bindingOf(const QString& field) const
{
    const Editor* e = find(field);
    return e ? e->binding : nullptr;
}

void EditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_editors.isEmpty())
        m_editors.front().widget->setFocus();
}

void EditForm::Save()
{
    if (m_description.validate)
        m_description.validate();
    if (m_description.beforeSave)
        m_description.beforeSave();
    // A detail row takes its keys from the master's, which the server hands out when it is saved.
    if (m_description.master)
        postAndApply(*m_description.master);
    postAndApply(m_dataSet);
}

void EditForm::CancelPendingEdit()
{
    if (m_description.discard)
        m_description.discard(m_dataSet);
    else
        cancelPending(m_dataSet);
}

} // namespace tk::ui
