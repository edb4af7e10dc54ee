/*
 * Builds a GridExport of the grid's visible columns in the header's order and every row in the
 * view's sorted order, then hands it to the receiver. With no model the receiver gets an empty
 * export. Each cell carries the text the grid shows and the field's value, with null values turned
 * into an invalid QVariant.
 */
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/values.h"
#include "platform/datasetwidgets/datasetmodel.h"
#include "platform/datasetwidgets/displaytext.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/gridsortmodel.h"

#include <QHeaderView>

namespace tk::ui {

void DataGrid::exportRows(const GridExportReceiver& receive)
{
    GridExport out;
    if (!m_sortModel) {
        receive(out);
        return;
    }
    // Fetches every row first, so the row count below covers the whole result; a failing fetch
    // throws to the caller before the receiver is called.
    if (m_dataSet && m_dataSet->isActive())
        m_dataSet->fetchAll();

    QList<int> columns;
    for (int v = 0; v < horizontalHeader()->count(); ++v) {
        const int c = horizontalHeader()->logicalIndex(v);
        if (isColumnHidden(c))
            continue;
        columns << c;
        out.columns << GridExportColumn{m_sortModel->headerData(c, Qt::Horizontal).toString(),
                                        m_columns[c].column.field};
    }
    out.rows.reserve(m_sortModel->rowCount());
    for (int r = 0; r < m_sortModel->rowCount(); ++r) {
        QList<GridExportCell> row;
        row.reserve(columns.size());
        for (const int c : columns) {
            const QModelIndex cell = m_sortModel->index(r, c);
            QVariant value = cell.data(dataset::DataSetModel::FieldValueRole);
            if (dataset::isNullValue(value))
                value = QVariant();
            QString text = cell.data().toString();
            switch (m_columns[c].column.style) {
            case dataset::ColumnStyle::Check:
                // A check column exports True or False from its check state, as its display text
                // is not used.
                text = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("True")
                                                                            : QStringLiteral("False");
                break;
            case dataset::ColumnStyle::Picture: // a picture has no text: its value stands in for it
                // A column with no field keeps its display text.
                if (const int field = m_model->fieldOf(c); field >= 0)
                    text = dataset::displayText(m_dataSet->fields().at(field), value);
                break;
            default: break;
            }
            row << GridExportCell{text, value};
        }
        out.rows << row;
    }
    receive(out);
}

} // namespace tk::ui
