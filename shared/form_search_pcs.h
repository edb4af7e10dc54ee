#pragma once

#include "platform/ui/forms/listform.h"

namespace tk::shared {

class ComputersHost;

// The list of registered computers over the host's computers dataset. Its buttons and keys call the
// host's operations to add, edit and delete a computer. The opener sets SearchMode (2 browses and
// hides Select) before showing it modally, reads Picked, PickedCode and PickedName, and frees it.
class TForm_Search_Pcs : public tk::ui::ListForm
{
    Q_OBJECT
public:
    // The widths of the "Computer Name" column in each program.
    static constexpr int kServerNameWidth = 598;
    static constexpr int kClientNameWidth = 473;

    TForm_Search_Pcs(ComputersHost& host, QWidget* parent = nullptr);
    TForm_Search_Pcs(tk::dataset::ClientDataSet& pcs, tk::ui::ListActions actions, int nameWidth,
                     QWidget* parent = nullptr);

    static tk::ui::ListFormDescription description(int nameWidth);
};

} // namespace tk::shared
