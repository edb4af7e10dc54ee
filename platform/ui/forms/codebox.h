#pragma once

#include "platform/ui/forms/fielddescription.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tk::ui {

// A code field as the forms show it: the code in a box, a search button that opens the entity's
// picker and stores the picked code, and the name behind the code in a read-only box, either beside
// them or (nameBeside false) wherever the form places it. The name box is as wide as the layout
// makes it, whatever the name, and Tab passes it by.
class CodeBox : public QWidget
{
    Q_OBJECT
public:
    CodeBox(tk::dataset::ClientDataSet& dataSet, const QString& field, CodeBoxSource source, bool nameBeside = true,
            QWidget* parent = nullptr);

    QLineEdit* codeEdit() const { return m_code; }
    QToolButton* searchButton() const { return m_search; }
    QLineEdit* nameBox() const { return m_name; }
    // Opens the picker; a picked row's code goes into the field (the row enters edit state).
    void search();

private:
    void showName();

    QPointer<tk::dataset::ClientDataSet> m_dataSet;
    QString m_field;
    CodeBoxSource m_source;
    QLineEdit* m_code;
    QToolButton* m_search;
    QLineEdit* m_name;
    QVariant m_shownCode; // the code whose name the label holds, so moving about asks only on a change
};

} // namespace tk::ui
