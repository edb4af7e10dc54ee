#include "platform/ui/forms/editform.h"

#include "platform/ui/forms/applyupdates.h"

#include "platform/dataset/clientdataset.h"
#include "platform/datasetwidgets/fieldbinding.h"
#include "platform/ui/dialogkeys.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::ui {

using tk::dataset::ClientDataSet;

namespace {

// Pixels around and between the parts of a form, and between a label and its box. Tight, so that
// the forms keep the sizes they were designed at in the larger fonts of today's desktops.
constexpr int kMargin = 4;
constexpr int kPageMargin = 3;
constexpr int kSpacing = 6;
constexpr int kColumnSpacing = 12;
constexpr int kLabelGap = 2;

} // namespace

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
    for (const FieldDescription& d : m_description.fields)
        m_editors << createEditor(d, m_dataSet, m_page);
    // Filled once the form is complete (arrangeFields); what forms add goes between it and the stretch.
    m_columns = new QHBoxLayout;
    m_columns->setSpacing(kColumnSpacing);
    auto* pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    pageLayout->setSpacing(kSpacing);
    pageLayout->addLayout(m_columns);
    pageLayout->addStretch();

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btn_ok"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    const QString place = m_description.place();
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
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
    layout->addWidget(tabs ? static_cast<QWidget*>(tabs) : m_page);
    layout->addLayout(buttons);
    // Enter in a box takes what was typed there and saves nothing: only Ok saves.
    ignoreDialogKeys(*this, DialogKey::Enter);
}

void EditForm::setVisible(bool visible)
{
    // Before the dialog places itself over its owner, so that it is centred at its final size.
    if (visible && !m_arranged)
        runGuarded([this] { arrangeFields(); }, objectName() + QStringLiteral(".arrange"));
    QDialog::setVisible(visible);
}

namespace {

// A label and the control under it, or only the control.
QVBoxLayout* labelled(QLabel* label, QWidget* control)
{
    auto* pair = new QVBoxLayout;
    pair->setSpacing(kLabelGap);
    if (label)
        pair->addWidget(label);
    pair->addWidget(control);
    return pair;
}

int labelledHeight(const QLabel* label, const QWidget* control)
{
    return (label ? label->sizeHint().height() + kLabelGap : 0) + control->minimumSizeHint().height();
}

} // namespace

void EditForm::arrangeFields()
{
    m_arranged = true;
    ensurePolished();
    layout()->activate();
    // The height left for the fields once the tab, the buttons and whatever the form added have theirs.
    const QSize size = m_description.size.isValid() ? m_description.size : sizeHint();
    const int room = size.height() - layout()->minimumSize().height() - kSpacing;
    struct Block
    {
        const Editor* editor;
        int height;
    };
    QList<QList<Block>> columns(1);
    int used = 0;
    for (const Editor& e : m_editors) {
        int height = labelledHeight(e.label, e.widget);
        if (e.nameBox)
            height += labelledHeight(e.nameLabel, e.nameBox) + kSpacing;
        if (used > 0 && used + height > room) {
            columns.append(QList<Block>());
            used = 0;
        }
        columns.back().append({&e, height});
        used += height + kSpacing;
    }
    for (const QList<Block>& blocks : columns) {
        auto* column = new QVBoxLayout;
        column->setSpacing(kSpacing);
        bool grows = false;
        for (const Block& b : blocks) {
            if (b.editor->nameBox)
                column->addLayout(labelled(b.editor->nameLabel, b.editor->nameBox));
            // A memo takes what its column has to spare.
            const bool memo = b.editor->widget->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
            column->addLayout(labelled(b.editor->label, b.editor->widget), memo ? 1 : 0);
            grows = grows || memo;
        }
        if (!grows)
            column->addStretch();
        m_columns->addLayout(column, 1);
    }
    layout()->activate();
    const QSize needed = size.expandedTo(layout()->minimumSize());
    if (m_description.resizable) {
        setMinimumSize(layout()->minimumSize());
        resize(needed);
    } else {
        setFixedSize(needed);
    }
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
