/*
 * Adds a row with a load button and a clear button under the company form's logo picture, and
 * wires both to the picture binding of the C_logo field. Loading asks for one existing file,
 * passes its path to readLogoFile, and writes the returned PNG bytes into the binding only when no
 * refusal text came back. A refusal is shown as a warning and leaves the binding as it was.
 * Clearing calls the binding's clearImage with no checks.
 */
#include "client/editforms/companylogo.h"

#include "client/editforms/logofile.h"

#include "platform/datasetwidgets/picturebinding.h"
#include "platform/ui/forms/editform.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modal.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QPushButton>

namespace tk::client {

namespace {

const QString kLogo = QStringLiteral("C_logo");

tk::dataset::PictureBinding& logoOf(tk::ui::EditForm& form)
{
    // The cast relies on companyForm describing C_logo with EditorKind::Picture, so the form's
    // binding for that field is a PictureBinding.
    return static_cast<tk::dataset::PictureBinding&>(*form.bindingOf(kLogo));
}

void TeButton3Click(tk::ui::EditForm& form)
{
    QFileDialog dialog(&form, QStringLiteral("Open"), QString(), QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp)"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog, or one accepted with no selection, returns before any file is read, so
    // the logo stays unchanged.
    if (tk::ui::runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const LogoFile logo = readLogoFile(dialog.selectedFiles().constFirst());
    if (!logo.refusal.isEmpty()) {
        tk::ui::showMessage(logo.refusal, tk::ui::MessageType::Warning);
        return;
    }
    // Only bytes that readLogoFile re-encoded as PNG reach the binding, never the file's own
    // bytes.
    logoOf(form).setImageData(logo.png);
}

QPushButton* button(tk::ui::EditForm& form, const char* objectName, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), form.page());
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}

} // namespace

void addLogoButtons(tk::ui::EditForm& form)
{
    QPushButton* load = button(form, "TeButton3", "Load Logo");
    QPushButton* clear = button(form, "TeButton4", "Clear Logo");
    QObject::connect(load, &QPushButton::clicked, &form,
                     tk::ui::guarded([&form] { TeButton3Click(form); }, "form_cadcompany.TeButton3Click"));
    QObject::connect(clear, &QPushButton::clicked, &form,
                     tk::ui::guarded([&form] { logoOf(form).clearImage(); }, "form_cadcompany.TeButton4Click"));
    auto* row = new QHBoxLayout;
    row->addWidget(load);
    row->addWidget(clear);
    row->addStretch();
    // Under the picture, above the stretch that closes the page.
    auto* page = static_cast<QBoxLayout*>(form.page()->layout());
    page->insertLayout(page->count() - 1, row);
}

} // namespace tk::client
