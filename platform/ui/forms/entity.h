#pragma once

#include "platform/ui/forms/listform.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::ui {

// The rights of one entity, as the names its checks send ("C_30"); empty where nothing is checked.
struct EntityRights
{
    QString view;
    QString insert;
    QString edit;
    QString remove;
};

enum class DeleteKind {
    Soft, // the row is flagged deleted and stamped; it stays in its table
    Hard // the row leaves its table
};

using EditFormFactory = std::function<QDialog*(tk::dataset::ClientDataSet& dataSet, QWidget* parent)>;
using ListFormFactory =
    std::function<ListForm*(tk::dataset::ClientDataSet& dataSet, ListActions actions, QWidget* parent)>;

// One entity as the commands on it see it. Its forms plug in with one line each, e.g.
//   clients.listForm = describedList(clientList());          // a list built from its description
//   clients.editForm = describedEdit(clientForm());          // an edit form built from its description
//   users.editForm = [&](ClientDataSet& ds, QWidget* p) { return new TForm_Cadusu(ds, p); }; // hand-written
// An entity without a form has no command that opens one.
struct Entity
{
    QString name{};
    std::function<tk::dataset::ClientDataSet&()> dataSet{};
    EntityRights rights{};
    DeleteKind deleteKind = DeleteKind::Soft;
    QString deleteQuestion{};
    bool editStopsWhenEmpty = false;
    // Runs after Yes to the question, before anything changes; may refuse (a message, a silent abort).
    std::function<void(tk::dataset::ClientDataSet&)> beforeDelete{};
    ListFormFactory listForm{};
    EditFormFactory editForm{};
};

struct EditFormDescription;
EditFormFactory describedEdit(EditFormDescription description);
ListFormFactory describedList(ListFormDescription description);

} // namespace tk::ui
