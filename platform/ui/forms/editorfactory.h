#pragma once

#include "platform/ui/forms/fielddescription.h"

class QLabel;
class QWidget;

namespace tk::dataset {
class FieldBinding;
}

namespace tk::ui {

// The control of one described field, bound to the dataset's current row, and its label (null
// when the field has no caption), whose buddy the control is. An edit the field refuses is shown in
// a warning box.
struct Editor
{
    QLabel* label = nullptr;
    QWidget* widget = nullptr; // the code box's whole row for a CodeBox
    tk::dataset::FieldBinding* binding = nullptr;
};

Editor createEditor(const FieldDescription& description, tk::dataset::ClientDataSet& dataSet, QWidget* parent);

} // namespace tk::ui
