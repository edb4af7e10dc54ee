#pragma once

#include "platform/dataset/clientdataset.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class QWidget;

namespace tk::dataset {

// Ties a control to a field of a dataset's current row. Loading a row into the control never
// touches the dataset; a user's edit puts the dataset into edit state and sets the field, and an
// edit the field refuses (wrong kind, too long) is undone in the control and reported.
class FieldBinding : public QObject
{
    Q_OBJECT
public:
    // The binding belongs to the control and lives as long as it.
    FieldBinding(ClientDataSet* dataSet, const QString& field, QWidget* control);

    ClientDataSet* dataSet() const { return m_dataSet; }
    const QString& fieldName() const { return m_field; }
    // Shows the current row's value again.
    void reload();

signals:
    void editRefused(const QString& message);

protected:
    // Shows a value (NULL for no row or an inactive dataset) without writing anything.
    virtual void show(const QVariant& value) = 0;
    // The field, when the dataset is open and has it.
    const FieldDef* fieldDef() const;
    bool isLoading() const { return m_loading; }
    // A value the user entered: enters edit state and sets it, or reports and undoes the edit.
    bool userEdited(const QVariant& value);
    // The user started typing something that is not a value yet: the row is being edited.
    void userStartedEdit();
    void refuse(const QString& message);
    // Call at the end of the concrete constructor.
    void start();

private:
    int fieldIndex() const;

    QPointer<ClientDataSet> m_dataSet;
    QString m_field;
    bool m_loading = false;
    bool m_writing = false;
};

} // namespace tk::dataset
