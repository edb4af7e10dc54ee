/*
 * Builds the user-type edit form: a description holding only the name field, plus a two-tab
 * control of right check boxes laid out from the kBoxes table. For each table entry, the group's
 * four flags are looked up by group name, and each flag becomes a check editor bound to the types
 * dataset field of that name. A separate General box on the second tab holds the two supply
 * rights. Each tab gets its grid layout before any box is added, because addRightsBox casts the
 * tab's layout to QGridLayout. The form's validate hook refuses edits to the row whose code is 0.
 */
#include "client/editforms/form_cadtipusu.h"

#include "platform/dataset/clientdataset.h"
#include "platform/ui/forms/editform.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/silentabort.h"
#include "shared/interface/rightsgroups.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

namespace tk::client {

using tk::dataset::ClientDataSet;
using tk::ui::EditorKind;
using tk::ui::FieldDescription;

namespace {

// tab is 0 or 1, an index into the two tabs that rightsPages builds. kBoxes fills rows 0–1 of tab
// 0 and only row 0 of tab 1, which leaves tab 1, row 1, column 0 free for the General box.
struct RightsBox
{
    // Looked up through rightsGroup, which supplies the box's caption and its four flags.
    std::string_view group;
    int tab;
    int row;
    int column;
};

// Where each group's box sits: tab, then row and column of the tab's grid.
constexpr std::array<RightsBox, 14> kBoxes{{
    {"Taskarion", 0, 0, 0},
    {"User", 0, 0, 1},
    {"Part", 0, 0, 2},
    {"Part Category", 0, 0, 3},
    {"Company", 0, 0, 4},
    {"User Type", 0, 1, 0},
    {"Status", 0, 1, 1},
    {"Taskarion Categories", 0, 1, 2},
    {"Clients", 0, 1, 3},
    {"Contracts", 0, 1, 4},
    {"Vendors", 1, 0, 0},
    {"Techs", 1, 0, 1},
    {"Travel Rates", 1, 0, 2},
    {"Services", 1, 0, 3},
}};

struct Right
{
    // The name of the dataset field that holds this right.
    std::string_view flag;
    const char* caption;
};

// The conversion passes the size explicitly, because a string_view need not end in a null
// character.
QString latin(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// A group's box in the tab's grid; the grid's columns are as wide as their widest title or check box.
void addRightsBox(const QString& caption, const QList<Right>& rights, int row, int column, ClientDataSet& types,
                  QWidget* page)
{
    auto* box = new QGroupBox(caption, page);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(0);
    for (const Right& r : rights) {
        const QString flag = latin(r.flag);
        // The flag names the bound field, and its lowercased form becomes the check box's object
        // name.
        const FieldDescription d{flag, QString::fromLatin1(r.caption), EditorKind::Check, 0, flag.toLower()};
        layout->addWidget(tk::ui::createEditor(d, types, box).widget);
    }
    // The stretch keeps the check boxes packed at the top when the grid makes the box taller than
    // its contents.
    layout->addStretch();
    // The cast relies on rightsPages having given every tab a QGridLayout before any box is added.
    static_cast<QGridLayout*>(page->layout())->addWidget(box, row, column);
}

QTabWidget* rightsPages(ClientDataSet& types, QWidget* parent)
{
    auto* pages = new QTabWidget(parent);
    pages->setObjectName(QStringLiteral("TePageControl2"));
    QWidget* tabs[] = {new QWidget(pages), new QWidget(pages)};
    pages->addTab(tabs[0], QStringLiteral("General - Access 1"));
    pages->addTab(tabs[1], QStringLiteral("General - Access 2"));
    for (QWidget* tab : tabs) {
        auto* grid = new QGridLayout(tab);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(4);
        // The boxes keep to the top left, as drawn.
        grid->setRowStretch(2, 1);
        grid->setColumnStretch(5, 1);
    }
    for (const RightsBox& b : kBoxes) {
        const tk::iface::RightsGroup& g = tk::iface::rightsGroup(b.group);
        // Every group gets its four flags in the same order: view, insert, edit, remove.
        addRightsBox(latin(g.caption),
                     {{g.view, "Can View"}, {g.insert, "Can Insert"}, {g.edit, "Can Edit"}, {g.remove, "Can delete"}},
                     b.row, b.column, types, tabs[b.tab]);
    }
    // The General box lands on tab 1, row 1, column 0, directly under the Vendors box at row 0,
    // column 0.
    addRightsBox(
        QStringLiteral("General"),
        {{tk::iface::kUpdateSupplyRight, "Update Supply"}, {tk::iface::kUndoUpdateSupplyRight, "Undo update Supply"}},
        1, 0, types, tabs[1]);
    pages->setCurrentIndex(0);
    return pages;
}

void SaveUserType(ClientDataSet& types)
{
    // Only an edit of the row with code 0 is refused. Inserts, and edits of any other row, return
    // without a message.
    if (types.state() != ClientDataSet::State::Edit || types.value(QStringLiteral("C_codtipusu")).toInt() != 0)
        return;
    tk::ui::showMessage(QStringLiteral("The Administrator type cannot be changed!"), tk::ui::MessageType::Information);
    tk::ui::abortSilently();
}

} // namespace

tk::ui::EditFormFactory userTypeFormFactory()
{
    return [](ClientDataSet& types, QWidget* parent) {
        tk::ui::EditFormDescription d{"Form_cadtipusu",
                                      "User Type",
                                      "User Type",
                                      {654, 424},
                                      {{QStringLiteral("C_TipoUsu"), QStringLiteral("User Type ( E.g. Employees ):"),
                                        EditorKind::Line, 0, QStringLiteral("cxDBTextEdit1")}}};
        d.className = QStringLiteral("TForm_cadtipusu");
        // The dataset is captured by reference, the same one the form is built on.
        d.validate = [&types] { SaveUserType(types); };
        auto* form = new tk::ui::EditForm(types, std::move(d), parent);
        auto* page = static_cast<QBoxLayout*>(form->page()->layout());
        // The tabs go before the page layout's last item with stretch 1, so they take the form's
        // extra height.
        page->insertWidget(page->count() - 1, rightsPages(types, form->page()), 1);
        return form;
    };
}

} // namespace tk::client
