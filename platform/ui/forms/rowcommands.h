#pragma once

#include "platform/ui/forms/entity.h"
#include "platform/ui/forms/fielddescription.h"

namespace tk::ui {

// The commands every entity shares, with the checks and questions its description names. demand
// checks one right: it returns when granted and, when refused, says so and aborts silently.
using RightDemand = std::function<void(const QString& right)>;

// Who deletes and when, for the stamp of a soft delete.
struct DeletionStamp
{
    QDateTime when;
    int userCode = 0;
};

// The add command: the insert right, a new row appended (its defaults apply), the edit form on it.
void addRow(const Entity& entity, const RightDemand& demand, QWidget* window);
// The edit command: the edit right, an empty list stopping where the entity says so, the edit form.
void editRow(const Entity& entity, const RightDemand& demand, QWidget* window);
// The delete command: an empty list ends silently, then the delete right, then the question (any
// answer but Yes changes nothing), then beforeDelete; a soft delete flags and stamps the row, a hard
// one removes it, and either is sent at once allowing no error. A refusal is shown, the row comes
// back as it was and the command ends silently.
void deleteRow(const Entity& entity, const RightDemand& demand, const DeletionStamp& stamp);

// The list command: the entity's list in the mode (1 pick, 2 browse), shown modally and freed; the
// values are read whether or not a row was picked.
Pick showList(const Entity& entity, int mode, ListActions actions, QWidget* window);

} // namespace tk::ui
