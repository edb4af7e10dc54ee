/*
 * Builds the shared frame of a report dialog. The caller's options page goes into a single tab,
 * and a row at the bottom right holds Print and a closing button. The whole dialog is then resized
 * to the caller's size. Every widget and layout made here is parented to the dialog, so the dialog
 * deletes them with itself.
 */
#include "client/reports/reportdialog.h"

#include "platform/ui/guard.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::client {

void frameReportDialog(QDialog& dialog, QWidget* page, const QString& tabCaption, const QString& closeCaption,
                       std::function<void()> print, const QSize& size)
{
    auto* tabs = new QTabWidget(&dialog);
    tabs->addTab(page, tabCaption);

    auto* printButton = new QPushButton(QStringLiteral("&Print"), &dialog);
    printButton->setObjectName(QStringLiteral("TeButton1"));
    auto* closeButton = new QPushButton(closeCaption, &dialog);
    closeButton->setObjectName(QStringLiteral("TeButton2"));
    // The print callback runs through tk::ui::guarded, with the dialog as context, so Qt drops the
    // connection when the dialog is destroyed. Print never closes the dialog.
    QObject::connect(printButton, &QPushButton::clicked, &dialog, tk::ui::guarded(std::move(print)));
    // Closing goes through reject, so anyone watching rejected sees this button's close.
    QObject::connect(closeButton, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    // Tight margins, so that the dialogs keep the sizes they were designed at in today's larger fonts.
    if (page->layout())
        page->layout()->setContentsMargins(6, 6, 6, 6);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    dialog.resize(size);
}

} // namespace tk::client
