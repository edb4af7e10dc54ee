// The two small lists of the work orders' own look-ups: statuses and categories.
#include "client/lists/listcolumns.h"
#include "client/lists/listdescriptions.h"

namespace tk::client::lists {

using tk::ui::ListFormDescription;

// The code column is hidden and comes first, so sortColumn 1 sorts by name. Its plainButtonNames
// run TeButton2, 3, 4, 1, while the category list's run 1 to 4.
ListFormDescription Form_status()
{
    return {.objectName = "Form_status",
            .caption = "Status",
            .tabCaption = "Information",
            .size = kListSize,
            .columns = {hidden("C_codstatus"), text("C_nome", "Status")},
            .codeField = "C_codstatus",
            .nameField = "C_nome",
            .sortColumn = 1,
            .plain = true,
            .plainButtonNames = {"TeButton2", "TeButton3", "TeButton4", "TeButton1"},
            .className = "TForm_status"};
}

// Same shape as the status list: a hidden code, a sort on the name column, plain mode and four
// named buttons.
ListFormDescription Form_categoria()
{
    return {.objectName = "Form_categoria",
            .caption = "Taskarion Categories",
            .tabCaption = "Category List",
            .size = kListSize,
            .columns = {hidden("C_codcatego"), text("C_categoria", "Category")},
            .codeField = "C_codcatego",
            .nameField = "C_categoria",
            .sortColumn = 1,
            .plain = true,
            .plainButtonNames = {"TeButton1", "TeButton2", "TeButton3", "TeButton4"},
            .className = "TForm_categoria"};
}

} // namespace tk::client::lists
