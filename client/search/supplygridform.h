#pragma once

#include "platform/ui/grid/datagridcolumn.h"

#include <QDialog>

class QGroupBox;
class QPushButton;

namespace tk::dataset {
class ClientDataSet;
}
namespace tk::ui {
class DataGrid;
}

namespace tk::client {

class TDtm_Taskarions;
class SearchHost;

// The frame both supply-update lists share: one tab with a picture and a read-only grid (with
// "Print Grid" in its menu), a header panel for the list's own buttons and "&Close". The user names
// come from cds_users, opened on show when it is closed. The form frees itself when closed.
class SupplyGridForm : public QDialog
{
    Q_OBJECT
public:
    struct Layout
    {
        QString objectName;
        QString caption;
        QString tabCaption;
        QString headerCaption;
        QList<tk::ui::DataGridColumn> columns;
        int sortColumn; // ascending
    };

    // Shown over window.
    SupplyGridForm(SearchHost& host, TDtm_Taskarions& taskarions, tk::dataset::ClientDataSet& rows, Layout layout,
                   QWidget& window);

    tk::ui::DataGrid* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    QPushButton* addHeaderButton(const char* name, const QString& caption);

private:
    SearchHost& m_host;
    QWidget& m_window;
    TDtm_Taskarions& m_taskarions;
    tk::ui::DataGrid* m_grid;
    QGroupBox* m_header;
};

// A picture and a text column of a Boolean field: one picture and text for true, another for false.
tk::ui::DataGridColumn flagColumn(const QString& field, const QString& caption, const QString& whenTrue,
                                  const QString& whenFalse);

} // namespace tk::client
