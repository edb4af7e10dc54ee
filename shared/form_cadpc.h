#pragma once

#include "platform/ui/forms/editform.h"

class QLineEdit;

namespace tk::shared {

// The edit form of one registered computer, on the current row of the host's computers dataset
// (appended or existing). "&Ok" saves the row; every other way out cancels it and the changes not yet
// applied. It frees itself when closed; show it through tk::ui::runModal.
class TForm_CadPc : public tk::ui::EditForm
{
    Q_OBJECT
public:
    TForm_CadPc(tk::dataset::ClientDataSet& pcs, QWidget* parent = nullptr);

    static tk::ui::EditFormDescription description();

    // Posts a row being inserted or edited (the host gives a new row its code) and applies the
    // change log allowing no error; a refusal is shown and the form stays open.
    void SaveComputer() { Save(); }

    QLineEdit* nameEdit() const;
};

} // namespace tk::shared
