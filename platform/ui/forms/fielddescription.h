#pragma once

#include "platform/datasetwidgets/combobindings.h"

#include <QList>
#include <QString>
#include <functional>

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::ui {

// The kind of control a field is edited with.
enum class EditorKind {
    Line, // one line of text or a number
    Money, // a number as money: two decimals, to the right
    Masked, // one line through an input mask (FieldDescription::mask)
    Password, // one line showing a password character for each typed one
    Memo, // several lines
    Check, // a Boolean
    Date,
    Time,
    DateTime,
    FixedList, // a closed list of values (FieldDescription::items)
    LookUp, // a closed list from another dataset (FieldDescription::lookUp)
    Picture, // a picture stored in the field
    CodeBox // a code, a search button beside it and the name behind the code (FieldDescription::codeBox)
};

// Where a look-up list comes from: the other dataset, the field stored and the field shown.
struct LookUpSource
{
    tk::dataset::ClientDataSet* list = nullptr;
    QString keyField;
    QString displayField;
};

// What a list returns to its opener: whether a row was picked, with its code and name.
struct Pick
{
    bool picked = false;
    int code = 0;
    QString name;
};

// What a code box asks of its form: the picker behind its search button (a list, or whatever stands
// in for one) and the name of a typed code (empty when none).
struct CodeBoxSource
{
    using Pick = tk::ui::Pick;
    std::function<Pick()> search;
    std::function<QString(int code)> nameOf;
};

// One edited field of a described form. A form lists its fields in order, e.g.
//   {"C_Nome", "Name:", EditorKind::Line, 250, "DBEdit1"},
//   FieldDescription::fixedList("C_prioridade", "Priority:", {{0, "Low"}, {1, "Medium"}, {2, "High"}}),
//   FieldDescription::codeBox("C_CodCli", "Client:", {pickClient, clientName}, "DBEdit3")
// and hands the list to the editor factory (editorfactory.h) or the edit form (editform.h).
struct FieldDescription
{
    FieldDescription(QString field = {}, QString caption = {}, EditorKind kind = EditorKind::Line, int width = 0,
                     QString objectName = {})
        : field(std::move(field))
        , caption(std::move(caption))
        , kind(kind)
        , width(width)
        , objectName(std::move(objectName))
    {
    }

    QString field;
    QString caption; // the label's text; none when empty
    EditorKind kind = EditorKind::Line;
    int width = 0; // pixels; 0 lets the layout decide
    QString objectName; // the control's name, so tests and the form's own code find it
    QString mask{}; // Masked: a QLineEdit input mask
    QList<tk::dataset::ListItem> items{}; // FixedList
    LookUpSource lookUp{}; // LookUp
    CodeBoxSource codeBox{}; // CodeBox
    // CodeBox: the name box's own label, when it sits in a row of its own rather than beside the code,
    // and the name box's name (objectName + "Name" when empty).
    QString nameCaption{};
    QString nameObjectName{};

    static FieldDescription fixedList(QString field, QString caption, QList<tk::dataset::ListItem> items,
                                      QString objectName = {})
    {
        FieldDescription d{std::move(field), std::move(caption), EditorKind::FixedList, 0, std::move(objectName)};
        d.items = std::move(items);
        return d;
    }
    static FieldDescription lookUpList(QString field, QString caption, LookUpSource source, QString objectName = {})
    {
        FieldDescription d{std::move(field), std::move(caption), EditorKind::LookUp, 0, std::move(objectName)};
        d.lookUp = std::move(source);
        return d;
    }
    static FieldDescription masked(QString field, QString caption, QString mask, QString objectName = {})
    {
        FieldDescription d{std::move(field), std::move(caption), EditorKind::Masked, 0, std::move(objectName)};
        d.mask = std::move(mask);
        return d;
    }
    static FieldDescription codeBoxOf(QString field, QString caption, CodeBoxSource source, QString objectName = {},
                                      QString nameObjectName = {}, QString nameCaption = {})
    {
        FieldDescription d{std::move(field), std::move(caption), EditorKind::CodeBox, 0, std::move(objectName)};
        d.codeBox = std::move(source);
        d.nameObjectName = std::move(nameObjectName);
        d.nameCaption = std::move(nameCaption);
        return d;
    }
};

} // namespace tk::ui
