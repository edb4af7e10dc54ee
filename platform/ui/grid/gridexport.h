#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace tk::ui {

struct GridExportColumn
{
    QString caption; // as the header shows it (the field name when the column has no caption)
    QString field;
};

struct GridExportCell
{
    QString text;   // what the grid shows: look-up names, picture texts, "True"/"False" for checks
    QVariant value; // the stored value (the code behind a look-up); invalid for NULL
};

// The visible columns in their on-screen order and every row of the selection in display order.
struct GridExport
{
    QList<GridExportColumn> columns;
    QList<QList<GridExportCell>> rows;
};

using GridExportReceiver = std::function<void(const GridExport&)>;

} // namespace tk::ui
