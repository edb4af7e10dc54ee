#pragma once

#include "platform/ui/forms/fielddescription.h"

class QLabel;
class QLineEdit;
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
    // A CodeBox whose name has a caption of its own: the name box and its label, for the form to place.
    QLabel* nameLabel = nullptr;
    QLineEdit* nameBox = nullptr;
};

Editor createEditor(const FieldDescription& description, tk::dataset::ClientDataSet& dataSet, QWidget* parent);

} // namespace tk::ui
