/*
 * Builds the "Print to File" dialog, with four radio options for the export format, a Print and a
 * Cancel button, and a save-file dialog. Print runs the save dialog. Only when that is accepted
 * with a file does the dialog record the file name and the 1-based number of the checked option,
 * mark itself confirmed and accept; otherwise it rejects. Callers run it modally and then read
 * Confirmed, ExportFormat and ExportFileName.
 */
#include "client/forms/form_print.h"

#include "platform/ui/guard.h"
#include "platform/ui/modal.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::client {

TForm_print::TForm_print(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form_print"));
    setWindowTitle(QStringLiteral("Print to File"));

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* group = new QButtonGroup(this);
    const char* const captions[] = {"Excel File", "HTML file", "TXT File", "XML File"};
    for (const char* caption : captions) {
        auto* option = new QRadioButton(QString::fromLatin1(caption), page);
        // The object name and the button-group id both use the count before appending, so the
        // options are numbered 1 to 4 in caption order.
        option->setObjectName(QStringLiteral("RadioButton%1").arg(m_options.size() + 1));
        group->addButton(option, int(m_options.size()) + 1);
        pageLayout->addWidget(option);
        m_options << option;
    }
    // One option is always checked, so a confirmed choice always carries a format.
    m_options.first()->setChecked(true);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(page, QStringLiteral("Print to:"));

    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("TeButton1"));
    print->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("TeButton2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // A plain save dialog: no filter, no default extension, no title of its own. It asks nothing
    // about an existing file, as the name it shows is not the one written once the format's
    // extension is put on.
    m_saveDialog = new QFileDialog(this);
    m_saveDialog->setObjectName(QStringLiteral("SaveDialog1"));
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_saveDialog->setFileMode(QFileDialog::AnyFile);
    m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);

    connect(print, &QPushButton::clicked, this,
            tk::ui::guarded(this, &TForm_print::TeButton1Click, "TForm_print.TeButton1Click"));
    connect(cancel, &QPushButton::clicked, this,
            tk::ui::guarded(this, &TForm_print::TeButton2Click, "TForm_print.TeButton2Click"));

    // The size is fixed, never smaller than 216 by 182, so the dialog cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(216, 182)));
}

void TForm_print::TakeExportChoice()
{
    // A cancelled save dialog or an empty selection returns with nothing recorded, which leaves
    // the dialog unconfirmed for TeButton1Click.
    if (tk::ui::runModal(*m_saveDialog) != QDialog::Accepted || m_saveDialog->selectedFiles().value(0).isEmpty())
        return;
    m_exportFileName = m_saveDialog->selectedFiles().constFirst();
    // Only one option in the group can be checked; with "HTML file" checked, i is 1 and the format
    // is 2.
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options[i]->isChecked()) {
            m_exportFormat = int(i) + 1;
            break;
        }
    }
    m_confirmed = true;
}

void TForm_print::TeButton1Click()
{
    TakeExportChoice();
    if (m_confirmed)
        accept();
    else
        reject();
}

void TForm_print::TeButton2Click() { reject(); }

} // namespace tk::client
