/*
 * Holds what the order dialogs share: the window setup, the save and cancel paths over one dataset
 * row, field binding, the Ok and Cancel buttons, and a one-time preparation on first show. A
 * subclass builds its widgets and top layout in its constructor. Then showEvent runs prepare once
 * and fixes the dialog at the size its layout needs. Saves check the edit right through the host
 * before the row is posted and applied, and cancels drop the row and any pending changes. The
 * slots run through guarded calls tagged with the form's object name.
 */
#include "client/orderform/orderdialog.h"

#include "client/orderform/orderformhost.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/dialogkeys.h"
#include "platform/ui/forms/applyupdates.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tk::client {

using tk::dataset::ClientDataSet;

// Expects a QLineEdit. The width fits twelve zeros in the box's font plus 16 pixels, so entries
// longer than that, up to the 20 character limit, scroll within the box.
void makeCalculator(QWidget* box)
{
    auto* edit = qobject_cast<QLineEdit*>(box);
    edit->setMaxLength(20);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000000000")) + 16);
}

OrderDialog::OrderDialog(ClientDataSet& dataSet, OrderFormHost& host, const QString& objectName, const QString& caption,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_dataSet(dataSet)
    , m_host(host)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // The dialog deletes itself when it closes, so callers must not use the pointer after the form
    // finishes.
    setAttribute(Qt::WA_DeleteOnClose);
    // The forms have no keys of their own: neither Escape nor Enter drops or saves what was typed.
    tk::ui::ignoreDialogKeys(*this, tk::ui::DialogKey::Escape | tk::ui::DialogKey::Enter);
}

void OrderDialog::saveUnderEditRight()
{
    // The permission check comes first: when the host refuses, it aborts, and the row is neither
    // posted nor sent.
    m_host.RequireEditPermission();
    PostAndApply();
}

void OrderDialog::PostAndApply() { tk::ui::postAndApply(m_dataSet); }

void OrderDialog::cancelRow() { tk::ui::cancelPending(m_dataSet); }

tk::ui::FieldDescription OrderDialog::codeField(const char* field, const char* caption, const char* objectName,
                                                EntityKind list, std::function<QString(int)> nameOf,
                                                const char* nameBox, const char* nameCaption) const
{
    std::function<tk::ui::CodeBoxSource::Pick()> pick;
    // pick stays empty when the host does not offer the entity's list; otherwise it asks the host
    // to pick from that list.
    if (m_host.isOffered({list, Action::List}))
        pick = [host = &m_host, list] { return host->pick(list); };
    return tk::ui::FieldDescription::codeBoxOf(QString::fromLatin1(field), QString::fromLatin1(caption),
                                               {std::move(pick), std::move(nameOf)}, QString::fromLatin1(objectName),
                                               QString::fromLatin1(nameBox), QString::fromLatin1(nameCaption));
}

tk::ui::Editor OrderDialog::bind(const tk::ui::FieldDescription& description, QWidget* parent)
{
    return tk::ui::createEditor(description, m_dataSet, parent);
}

QBoxLayout* OrderDialog::okCancelButtons(const char* okName, const char* cancelName, std::function<void()> save,
                                         std::function<void()> cancel)
{
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QString::fromLatin1(okName));
    // autoDefault is off on both buttons, so Enter never clicks them; this matches the keys the
    // constructor ignores.
    ok->setAutoDefault(false);
    auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setObjectName(QString::fromLatin1(cancelName));
    cancelButton->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this,
            tk::ui::guardedAt(
                [this, save = std::move(save)] {
                    // If save throws, accept is not reached and the form stays open with its row.
                    save();
                    accept();
                },
                objectName() + ".Ok"));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // cancel is tied to finished, so it runs after accept, after reject and after a close through
    // the frame alike.
    connect(this, &QDialog::finished, this, tk::ui::guardedAt(std::move(cancel), objectName() + ".FormClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    return buttons;
}

void OrderDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_prepared limits prepare to the first show; hiding and showing the form again leaves the
    // loaded view as it is.
    if (m_prepared)
        return;
    m_prepared = true;
    // Needs the subclass constructor to have installed a top layout, because the next line fixes
    // its size.
    tk::ui::runGuarded([this] { prepare(); }, objectName() + ".FormShow");
    // The form keeps the size its controls need.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace tk::client
