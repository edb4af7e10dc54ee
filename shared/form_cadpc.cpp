#include "shared/form_cadpc.h"

#include "shared/computeroperations.h"

#include "platform/dataset/clientdataset.h"
#include "platform/datasetwidgets/lineeditbinding.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::shared {

using tk::dataset::ClientDataSet;

namespace {

bool editing(const ClientDataSet& pcs)
{
    return pcs.state() == ClientDataSet::State::Insert || pcs.state() == ClientDataSet::State::Edit;
}

} // namespace

TForm_CadPc::TForm_CadPc(ClientDataSet& pcs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_pcs(pcs)
{
    setObjectName(QStringLiteral("Form_CadPc"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Computer"));

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Information"));
    auto* label = new QLabel(QStringLiteral("Computer Name:"), page);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("DBEdit1"));
    m_name->setFixedWidth(249);
    label->setBuddy(m_name);
    auto* binding = new tk::dataset::LineEditBinding(&m_pcs, QStringLiteral("C_NomePc"), m_name);
    connect(binding, &tk::dataset::FieldBinding::editRefused, this, tk::ui::guarded([](const QString& message) {
                tk::ui::showMessage(message, tk::ui::MessageType::Warning);
            }, "TForm_CadPc.editRefused"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(label);
    pageLayout->addWidget(m_name);
    pageLayout->addStretch();

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btn_ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    connect(ok, &QPushButton::clicked, this, tk::ui::guarded([this] {
                SaveComputer();
                accept();
            }, "TForm_CadPc.btn_ok"));
    connect(cancel, &QPushButton::clicked, this, tk::ui::guarded([this] { reject(); }, "TForm_CadPc.btn_cancel"));
    // Every way the form closes (Ok, Cancel, Esc, the window's close button) ends here.
    connect(this, &QDialog::finished, this, tk::ui::guarded([this] { CancelPendingEdit(); }, "TForm_CadPc.FormClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    resize(QSize(303, 192).expandedTo(sizeHint()));
}

void TForm_CadPc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_name->setFocus();
}

void TForm_CadPc::SaveComputer()
{
    if (editing(m_pcs))
        m_pcs.post();
    if (m_pcs.changeCount() > 0)
        ApplyOrAbort(m_pcs);
}

void TForm_CadPc::CancelPendingEdit()
{
    if (editing(m_pcs))
        m_pcs.cancel();
    if (m_pcs.changeCount() > 0)
        m_pcs.cancelUpdates();
}

} // namespace tk::shared
