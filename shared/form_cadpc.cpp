/*
 * Describes the computer edit form as one line editor bound to C_NomePc. Saving and cancelling are
 * left to EditForm, which builds its editors from that description.
 */
#include "shared/form_cadpc.h"

#include <QLineEdit>

namespace tk::shared {

using tk::ui::EditorKind;

tk::ui::EditFormDescription TForm_CadPc::description()
{
    return {QStringLiteral("Form_CadPc"),
            QStringLiteral("Computer"),
            QStringLiteral("Information"),
            QSize(303, 192),
            {{QStringLiteral("C_NomePc"), QStringLiteral("Computer Name:"), EditorKind::Line, 249,
              QStringLiteral("DBEdit1")}}};
}

TForm_CadPc::TForm_CadPc(tk::dataset::ClientDataSet& pcs, QWidget* parent)
    : EditForm(pcs, description(), parent)
{
}

// The static cast relies on the Line editor built for C_NomePc being a QLineEdit.
QLineEdit* TForm_CadPc::nameEdit() const { return static_cast<QLineEdit*>(editorOf(QStringLiteral("C_NomePc"))); }

} // namespace tk::shared
